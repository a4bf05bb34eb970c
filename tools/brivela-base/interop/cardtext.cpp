/*
 * Turns dictionary cards, descriptions with their headwords, into text in a chosen format.
 * CardWalk builds a cleaned Windows-1251 name for each word id once. It walks a description's
 * pieces through LineWalker into a CardVisitor and hands out articles in stretches of 512 cards. A
 * CardFormat holds two ByteTables, for ANSI and for UTF-8 input, which map each byte to its
 * escaped UTF-8 bytes. A ByteWriter grows its QByteArray ahead of the writes so the tables can
 * copy whole entries. writeCard lays a card out: the first headword's stressed caption, a blank
 * line, the description's lines, then a synonyms block naming the other headwords as links.
 */
#include "interop/cardtext.h"

#include "dict/caption.h"
#include "dict/description.h"
#include "dict/dictionary.h"
#include "inspect.h"
#include "interop/tasks.h"
#include "text/cp1251.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// C0 controls, DEL and the C1 range 0x80 to 0x9F count as control characters.
bool isControl(QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0); }

// Control characters would break a line of an index or drive a terminal.
QString withoutControls(QString text)
{
    for (QChar &c : text)
        if (isControl(c))
            c = u' ';
    return text;
}

// A name as Windows-1251 bytes: control characters as spaces, no blanks at
// the ends. Decoded, the same as withoutControls(...).trimmed() of the decoded text.
QByteArray ansiName(QByteArrayView caption)
{
    // Built once for all calls. For each byte, `shown` is the byte, or a space if it decodes to a
    // control. `blank` tells whether that shown character is white space, so trimming bytes agrees
    // with trimming the decoded text.
    struct Classes {
        std::array<char, 256> shown {};
        std::array<bool, 256> blank {};
        Classes()
        {
            for (int b = 0; b < 256; ++b) {
                const QChar c = charFromCp1251(char(b));
                shown[size_t(b)] = isControl(c) ? ' ' : char(b);
                blank[size_t(b)] = QChar(isControl(c) ? u' ' : c).isSpace();
            }
        }
    };
    static const Classes classes;
    // Caption marks are dropped first, then each byte is mapped through `shown`.
    QByteArray name = caption::withoutMarks(caption);
    for (char &c : name)
        c = classes.shown[uchar(c)];
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && classes.blank[uchar(name[begin])])
        ++begin;
    while (end > begin && classes.blank[uchar(name[end - 1])])
        --end;
    // When nothing is trimmed the array is returned as is. With bytes " \tA ", the tab becomes a
    // space and both ends are trimmed, leaving "A".
    return begin == 0 && end == name.size() ? name : name.sliced(begin, end - begin);
}

// Turns the pieces of one line into a visitor's calls, holding back the
// leading indents until the first piece or the end of the line.
class LineWalker : public TWordDescription::PieceVisitor
{
public:
    LineWalker(const CardWalk &walk, CardVisitor &visitor) : m_walk(walk), m_visitor(visitor) { }

    // Each line starts with no held indents and not yet opened.
    void lineStarts(uint8_t) override
    {
        m_indents = 0;
        m_opened = false;
    }

    void piece(ElementKind kind, QByteArrayView text, int32_t wordId) override
    {
        // Leading indents are only counted. They reach the visitor as the count in lineStarts once
        // the first other piece or the line's end arrives. Indents after that go to indent() one
        // by one.
        if (!m_opened && kind == ElementKind::Indent) {
            ++m_indents;
            return;
        }
        open();
        switch (kind) {
        case ElementKind::Link:
            // The link target's cleaned name is passed along; an id with no name, -1 included,
            // gives an empty view.
            m_visitor.link(text, wordId, m_walk.ansiNameOf(wordId));
            break;
        case ElementKind::Text:
            m_visitor.text(text);
            break;
        case ElementKind::Space:
            m_visitor.space();
            break;
        case ElementKind::Indent:
            m_visitor.indent();
            break;
        }
    }

    // An empty line, or one of indents only, is still opened, so the visitor sees lineStarts(n)
    // and lineEnds() for it.
    void lineEnds(bool) override
    {
        open();
        m_visitor.lineEnds();
    }

private:
    void open()
    {
        if (!m_opened)
            m_visitor.lineStarts(m_indents);
        m_opened = true;
    }

    const CardWalk &m_walk;
    CardVisitor &m_visitor;
    int m_indents = 0;
    bool m_opened = false;
};

// Writes a card's lines in a format.
class FormattedLines : public CardVisitor
{
public:
    FormattedLines(const CardFormat &format, ByteWriter &out) : m_format(format), m_out(out) { }
    void lineStarts(int indents) override
    {
        for (int i = 0; i < indents; ++i)
            m_out.append(m_format.indent);
    }
    void text(QByteArrayView text) override { m_format.text(m_out, text); }
    void link(QByteArrayView text, int32_t, QByteArrayView target) override { m_format.link(m_out, text, target); }
    void space() override { m_out.append(m_format.space); }
    void indent() override { m_out.append(m_format.indent); }
    void lineEnds() override { m_out.append(m_format.lineBreak); }

private:
    const CardFormat &m_format;
    ByteWriter &m_out;
};

// The plain format escapes nothing: it only turns control characters into spaces.
QString plainText(const QString &text) { return withoutControls(text); }

// Plain text: a link is its text.
class PlainFormat : public CardFormat
{
public:
    // One space, four-space indents and "\n" line breaks. A link writes its text and drops the
    // target.
    PlainFormat() : CardFormat(plainText, " ", "    ", "\n") { }
    void link(ByteWriter &out, QByteArrayView text, QByteArrayView) const override { this->text(out, text); }
};

} // namespace

QString headwordName(const TDictWord &word) { return fromCp1251(ansiName(word.Caption())); }

QString stressedCaption(const TDictWord &word)
{
    QString out;
    caption::forEachRun(word.Caption(), [&](QByteArrayView run, bool stressed) {
        out += withoutControls(fromCp1251(run));
        if (stressed)
            out += QChar(caption::StressAccent);
    });
    // Trimmed after the accents are added, so blanks from replaced controls at either end go too.
    return out.trimmed();
}

CardWalk::CardWalk(const TDictionary &dictionary) : m_dictionary(dictionary), m_byId(dictionary.wordsById())
{
    // Every link and every card asks for names: each is made once, all in
    // one block, which links to any headword read from often.
    m_nameStarts.reserve(m_byId.size() + 1);
    for (const TDictWord *word : m_byId) {
        m_nameStarts.push_back(m_names.size());
        if (word)
            m_names += ansiName(word->Caption());
    }
    m_nameStarts.push_back(m_names.size());
}

std::vector<CardHeadword> CardWalk::headwords(int32_t description) const
{
    std::vector<CardHeadword> result;
    for (const TDictWord *w : cardHeadwords(m_dictionary, description)) {
        const QByteArrayView name = ansiNameOf(w->WordId());
        // A headword whose cleaned name is empty is left off the card; forEachArticle counts it as
        // unnamed.
        if (!name.isEmpty())
            result.push_back({w, fromCp1251(name), name});
    }
    return result;
}

CardWalk::LeftOut CardWalk::forEachArticle(const ProgressReport &progress, const ArticleWriter &write,
                                           const ArticleTaker &take) const
{
    // The articles of a stretch of cards, one after the other.
    struct Stretch {
        QByteArray text;
        std::vector<int32_t> cards;
        std::vector<std::vector<CardHeadword>> headwords;
        std::vector<qsizetype> ends; // of each card's article in text
        LeftOut left;
    };
    // Cards per stretch; progress is reported once per stretch.
    constexpr int32_t kStretch = 512;
    const int32_t count = m_dictionary.DescCount();
    LeftOut left;
    // Writes one stretch's articles into one shared text, recording where each ends. A description
    // with no named headword is counted as unused and gets no article.
    const auto make = [&](int32_t first, int32_t last) {
        auto stretch = std::make_shared<Stretch>();
        for (int32_t d = first; d < last; ++d) {
            std::vector<CardHeadword> named = headwords(d);
            stretch->left.unnamed += int(m_dictionary.headwordsOf(d).size() - named.size());
            if (named.empty()) {
                ++stretch->left.unused;
                continue;
            }
            write(stretch->text, d, named);
            stretch->cards.push_back(d);
            stretch->headwords.push_back(std::move(named));
            stretch->ends.push_back(stretch->text.size());
        }
        return stretch;
    };
    // The consumer receives each stretch with its first card index. Each article is sliced from
    // the previous end to its own, and the whole stretch text is passed alongside. The stretch's
    // left-out counts are added to the total here.
    inStretches(count, kStretch, make, [&](int32_t first, const std::shared_ptr<Stretch> &stretch) {
        if (progress)
            progress(first, count);
        qsizetype begin = 0;
        for (size_t c = 0; c < stretch->cards.size(); ++c) {
            take(stretch->cards[c], stretch->headwords[c],
                 QByteArrayView(stretch->text).sliced(begin, stretch->ends[c] - begin), stretch->text);
            begin = stretch->ends[c];
        }
        left.unused += stretch->left.unused;
        left.unnamed += stretch->left.unnamed;
    });
    return left;
}

QByteArrayView CardWalk::ansiNameOf(int32_t wordId) const
{
    // Valid ids run from 0 to m_nameStarts.size() - 2; a negative or larger id gives an empty
    // view.
    if (wordId < 0 || size_t(wordId) + 1 >= m_nameStarts.size())
        return {};
    const qsizetype start = m_nameStarts[size_t(wordId)];
    return QByteArrayView(m_names).sliced(start, m_nameStarts[size_t(wordId) + 1] - start);
}

void CardWalk::walk(int32_t description, CardVisitor &visitor) const
{
    LineWalker line(*this, visitor);
    m_dictionary.GetDescription(description)->forEachPiece(line);
}

// Fills all 256 entries. For UTF-8 input, bytes from 0x80 up are copied unchanged, since they are
// parts of UTF-8 sequences. Every other byte is decoded as Windows-1251, passed through `convert`
// and stored as UTF-8. An entry longer than its fixed buffer throws at construction.
ByteTable::ByteTable(QString (*convert)(const QString &), Input input)
{
    for (int b = 0; b < 256; ++b) {
        Entry &e = m_entries[size_t(b)];
        const char byte = char(b);
        if (input == Input::Utf8 && b >= 0x80) {
            e.bytes[0] = byte;
            e.size = 1;
            continue;
        }
        const QByteArray converted = convert(QString(charFromCp1251(byte))).toUtf8();
        if (converted.size() > qsizetype(sizeof e.bytes))
            throw std::logic_error("a character converts to more bytes than a table entry holds");
        std::memcpy(e.bytes, converted.constData(), size_t(converted.size()));
        e.size = uint8_t(converted.size());
    }
}

void ByteWriter::grow(qsizetype n)
{
    // Makes room for used + n bytes. When that exceeds the capacity, the new size is at least
    // twice the capacity plus 4096: capacity 0, used 0 and n 100 give 4096. The pointers are reset
    // because resize may move the data.
    const qsizetype used = m_cursor - m_begin;
    qsizetype size = std::max(used + n, m_out.capacity());
    if (size > m_out.capacity())
        size = std::max(size, 2 * m_out.capacity() + 4096);
    m_out.resize(size); // the bytes past `used` are room, written before they count
    m_begin = m_out.data();
    m_cursor = m_begin + used;
    m_end = m_begin + size;
}

void ByteTable::append(ByteWriter &out, QByteArrayView in) const
{
    // Each entry is copied whole and the end moved on by its size, so a byte
    // needs room for a whole entry. A long run goes slice by slice, so that
    // the room asked for never runs far past the text.
    constexpr qsizetype kSlice = 4096;
    // Each slice asks for room for its length times a whole entry. Every entry's full buffer is
    // copied, but the pointer moves only by the entry's size. advanceTo then fixes the written
    // end.
    while (!in.isEmpty()) {
        const QByteArrayView slice = in.first(std::min(in.size(), kSlice));
        in = in.sliced(slice.size());
        char *p = out.room(slice.size() * qsizetype(sizeof(Entry::bytes)));
        for (const char c : slice) {
            const Entry &e = m_entries[uchar(c)];
            std::memcpy(p, e.bytes, sizeof e.bytes);
            p += e.size;
        }
        out.advanceTo(p);
    }
}

// The same escape builds both tables, so ANSI and UTF-8 input escape alike.
CardFormat::CardFormat(QString (*escape)(const QString &), QByteArray space, QByteArray indent, QByteArray lineBreak)
    : space(std::move(space)), indent(std::move(indent)), lineBreak(std::move(lineBreak)),
      m_ansi(escape, ByteTable::Input::Ansi), m_utf8(escape, ByteTable::Input::Utf8)
{
}

void writeCard(QByteArray &text, const CardWalk &walk, int32_t description, const std::vector<CardHeadword> &headwords,
               const CardFormat &format)
{
    ByteWriter out(text);
    // With no headwords the caption is empty, but the two line breaks still follow.
    if (!headwords.empty())
        format.utf8Text(out, stressedCaption(*headwords.front().word).toUtf8());
    out.append(format.lineBreak);
    out.append(format.lineBreak);
    FormattedLines lines(format, out);
    walk.walk(description, lines);
    if (headwords.size() >= 2) {
        out.append(format.lineBreak);
        // The heading is a UTF-8 literal, so it goes through the UTF-8 table.
        format.utf8Text(out, "Синонимы:");
        out.append(format.lineBreak);
        // From the second headword on, the first being the caption. Each is a link whose text and
        // target are both its cleaned name.
        for (size_t i = 1; i < headwords.size(); ++i) {
            format.link(out, headwords[i].ansiName, headwords[i].ansiName);
            out.append(format.lineBreak);
        }
    }
}

QByteArray cardText(const CardWalk &walk, int32_t description, const std::vector<CardHeadword> &headwords,
                    const CardFormat &format)
{
    QByteArray out;
    writeCard(out, walk, description, headwords, format);
    return out;
}

const CardFormat &plainFormat()
{
    // One instance shared by every caller, made on first use.
    static const PlainFormat format;
    return format;
}
