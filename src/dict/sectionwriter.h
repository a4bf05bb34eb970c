#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <functional>
#include <vector>

class TDictionary;

// Writes a dictionary section piece by piece, in the order the section holds
// them, with the marks of dict/sectionformat.h. The caller gives the counts and
// as many descriptions and headwords as they announce. A caller that learns a
// count, a description's end or a link's word id only later, as a compiler
// reading sources a line at a time does, writes a placeholder that the writer
// fills in: where the placeholder stands stays the writer's business.
class SectionWriter
{
public:
    explicit SectionWriter(QByteArray &out) : m_out(out) { }

    void descriptionCount(int32_t count);
    // The description count's place, filled in by fillDescriptionCount once
    // every description is written.
    void reserveDescriptionCount();
    void fillDescriptionCount(int32_t count);
    void beginLine(uint8_t justify);
    // Bytes as they stand: a reader splits them into text runs, spaces and indents.
    void text(QByteArrayView bytes);
    void link(int32_t wordId, QByteArrayView text);
    // A link whose word id is not known yet. resolveLinks gives every such
    // link its id, asking `wordIdOf` for them by their number in the order
    // they were written (0, 1, ...).
    void unresolvedLink(QByteArrayView text);
    void resolveLinks(const std::function<int32_t(size_t link)> &wordIdOf);
    void space();
    void indent();
    void endLine(bool lastOfDescription);
    // Makes the line ended last the last of its description.
    void endDescription();
    // The format has no empty description: it is written as one empty line.
    void emptyDescription();

    void headwordCount(int32_t count);
    void headword(int32_t descIndex, QByteArrayView caption);

private:
    QByteArray &m_out;
    qsizetype m_countAt = -1;
    qsizetype m_lineEndAt = -1;
    // Where each unresolved link's word id stands. 32 bits hold any offset:
    // a section is no larger than a word base.
    std::vector<int32_t> m_unresolvedIdAt;
};

// The dictionary section bytes of a dictionary: the exact inverse of
// TDictionary::LoadFromStream, so reading and writing a section gives back
// the same bytes.
QByteArray writeDictionarySection(const TDictionary &dictionary);
