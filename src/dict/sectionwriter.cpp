/*
 * Appends a dictionary section to the caller's byte array in stream order: the description count,
 * the descriptions line by line, the headword count, then the headwords. Placeholders are
 * remembered by byte offset into that array and overwritten in place later: the reserved count,
 * the end byte of the line ended last, and the id slot of each unresolved link.
 * writeDictionarySection drives the writer from a loaded dictionary, where every count and id is
 * already known.
 */
#include "dict/sectionwriter.h"

#include "dict/dictionary.h"
#include "dict/littleendian.h"
#include "dict/sectionformat.h"

using namespace sectionformat;
using littleendian::appendInt32;
using littleendian::writeInt32;

void SectionWriter::descriptionCount(int32_t count) { appendInt32(m_out, count); }

void SectionWriter::reserveDescriptionCount()
{
    // Remembers where the zero placeholder starts; fillDescriptionCount asserts that this ran
    // first.
    m_countAt = m_out.size();
    appendInt32(m_out, 0);
}

void SectionWriter::fillDescriptionCount(int32_t count)
{
    Q_ASSERT(m_countAt >= 0);
    writeInt32(m_out.data() + m_countAt, count);
}

void SectionWriter::beginLine(uint8_t justify) { m_out.append(char(justify)); }

void SectionWriter::text(QByteArrayView bytes) { m_out.append(bytes); }

void SectionWriter::link(int32_t wordId, QByteArrayView text)
{
    m_out.append(LinkMark);
    appendInt32(m_out, wordId);
    m_out.append(text);
    m_out.append(LinkMark);
}

void SectionWriter::unresolvedLink(QByteArrayView text)
{
    // The id slot begins one byte past the link mark that link() writes first. A zero id stands
    // there until resolveLinks.
    m_unresolvedIdAt.push_back(int32_t(m_out.size() + 1)); // after the link mark
    link(0, text);
}

void SectionWriter::resolveLinks(const std::function<int32_t(size_t link)> &wordIdOf)
{
    // Link l's slot gets wordIdOf(l). Clearing the list afterwards means a later call touches only
    // links written since.
    for (size_t l = 0; l < m_unresolvedIdAt.size(); ++l)
        writeInt32(m_out.data() + m_unresolvedIdAt[l], wordIdOf(l));
    m_unresolvedIdAt = {};
}

void SectionWriter::space() { m_out.append(char(Space)); }

void SectionWriter::indent() { m_out.append(char(Indent)); }

void SectionWriter::endLine(bool lastOfDescription)
{
    // The terminator's offset lets endDescription turn a LineFollows written here into
    // EndOfDescription.
    m_lineEndAt = m_out.size();
    m_out.append(char(lastOfDescription ? EndOfDescription : LineFollows));
}

void SectionWriter::endDescription()
{
    Q_ASSERT(m_lineEndAt >= 0);
    m_out[m_lineEndAt] = char(EndOfDescription);
}

void SectionWriter::emptyDescription()
{
    beginLine(0);
    endLine(true);
}

void SectionWriter::headwordCount(int32_t count) { appendInt32(m_out, count); }

void SectionWriter::headword(int32_t descIndex, QByteArrayView caption)
{
    appendInt32(m_out, descIndex);
    m_out.append(caption);
    m_out.append(char(EndOfCaption));
}

QByteArray writeDictionarySection(const TDictionary &dictionary)
{
    QByteArray out;
    SectionWriter writer(out);
    writer.descriptionCount(dictionary.DescCount());
    for (int32_t d = 0; d < dictionary.DescCount(); ++d) {
        // This stays true when forEachLine visits no line. Such a description is then written as
        // one empty line, whose two bytes are the justify flag 0 and EndOfDescription.
        bool empty = true;
        dictionary.GetDescription(d)->forEachLine([&](const TDescriptionLine &line, bool last) {
            empty = false;
            writer.beginLine(line.Justify());
            for (const auto &e : line.elements()) {
                switch (e->kind()) {
                case ElementKind::Link:
                    writer.link(linkOf(*e).WordId(), linkOf(*e).Text());
                    break;
                case ElementKind::Text:
                    writer.text(textOf(*e).Text());
                    break;
                case ElementKind::Space:
                    writer.space();
                    break;
                case ElementKind::Indent:
                    writer.indent();
                    break;
                }
            }
            writer.endLine(last);
        });
        if (empty)
            writer.emptyDescription();
    }
    // Headwords go out in wordsById order, each as its description index followed by its NUL-ended
    // caption.
    const auto words = dictionary.wordsById();
    writer.headwordCount(int32_t(words.size()));
    for (const TDictWord *w : words)
        writer.headword(w->DescIndex(), w->Caption());
    return out;
}
