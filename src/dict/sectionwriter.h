#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

class TDictionary;

// Writes a dictionary section piece by piece, in the order the section holds
// them, with the marks of dict/sectionformat.h. The caller gives the counts and
// as many descriptions and headwords as they announce.
class SectionWriter
{
public:
    explicit SectionWriter(QByteArray &out) : m_out(out) { }

    void descriptionCount(int32_t count);
    void beginLine(uint8_t justify);
    // Bytes as they stand: a reader splits them into text runs, spaces and indents.
    void text(QByteArrayView bytes);
    void link(int32_t wordId, QByteArrayView text);
    void space();
    void indent();
    void endLine(bool lastOfDescription);
    // The format has no empty description: it is written as one empty line.
    void emptyDescription();

    void headwordCount(int32_t count);
    void headword(int32_t descIndex, QByteArrayView caption);

private:
    QByteArray &m_out;
};

// The dictionary section bytes of a dictionary: the exact inverse of
// TDictionary::LoadFromStream, so reading and writing a section gives back
// the same bytes.
QByteArray writeDictionarySection(const TDictionary &dictionary);
