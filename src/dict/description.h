#pragma once

#include "dict/elements.h"

#include <QByteArrayView>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class ByteReader;
class TDictWord;
class DescriptionPane;

// One line of a description: its elements, left to right, and the justify flag
// as stored (any non-zero value justifies the line).
class TDescriptionLine
{
public:
    using Elements = std::vector<std::unique_ptr<TDescriptionElement>>;

    void Clear();
    // How a line read from a stream holds its texts.
    enum class Texts {
        Copied,
        // Referring to the stream's bytes, which must outlive the line: for a
        // dictionary's own bytes, read without a copy of every run.
        Shared,
    };
    // Reads one line: the flag byte, the elements, and the terminator (LF or NUL),
    // which stays consumed.
    void LoadFromStream(ByteReader &stream, Texts texts = Texts::Copied);

    // Places the elements from x = 10 at the given top; a justified line then
    // spreads its spaces so that it runs to x = 300.
    void Layout(DescriptionPane &pane, int y);
    // The tallest element's height; 0 for a line without text or links.
    int Height() const;

    uint8_t Justify() const { return FJustify; }
    void setJustify(uint8_t flag) { FJustify = flag; }
    const Elements &elements() const { return FElements; }
    void append(std::unique_ptr<TDescriptionElement> element) { FElements.push_back(std::move(element)); }

private:
    Elements FElements;
    uint8_t FJustify = 0;
};

// A description: its lines, and one link for every headword that uses it.
//
// A description read from a word base stays as its bytes in the dictionary
// (checked when the word base was loaded) until something asks for its lines
// or synonyms: only then are its elements built, and they are kept from then
// on. A description built in memory (appendLine, AddSynonym) holds its parts
// from the start.
class TWordDescription
{
public:
    using Lines = std::vector<std::unique_ptr<TDescriptionLine>>;
    using Synonyms = std::vector<std::unique_ptr<TRefElement>>;

    TWordDescription();
    ~TWordDescription();
    TWordDescription(TWordDescription &&) noexcept;
    TWordDescription &operator=(TWordDescription &&) noexcept;

    void Clear();
    // Reads the lines of one description and leaves the stream just past it.
    void LoadFromStream(ByteReader &stream);
    void AddSynonym(std::unique_ptr<TRefElement> link);

    // Replaces the pane's page by this description, shown for the headword
    // shownWordId (which is left out of the synonyms block).
    void ShowDescription(DescriptionPane &pane, int32_t shownWordId);

    const Lines &lines() const;
    const Synonyms &synonyms() const;
    void appendLine(std::unique_ptr<TDescriptionLine> line);
    // Visits the lines in order without keeping them: a tool walking every
    // description of a large word base goes through this, so that the
    // descriptions it has seen cost nothing once it has moved on.
    void forEachLine(const std::function<void(const TDescriptionLine &line, bool last)> &visit) const;
    // Visits the elements line by line without building even one line: each
    // element exists only while it is visited, so a line of millions of
    // elements costs no memory.
    struct ElementVisitor {
        std::function<void(uint8_t justify)> lineStarts;
        std::function<void(const TDescriptionElement &element)> element;
        std::function<void(bool last)> lineEnds;
    };
    void forEachElement(const ElementVisitor &visit) const;
    // The same walk for a reader of the text alone: each piece is its kind,
    // its text as stored (empty for an indent or a space) and, for a link, its
    // word id. No element is made and no call goes through a std::function,
    // for a tool that reads every description of a large word base.
    class PieceVisitor
    {
    public:
        virtual void lineStarts(uint8_t justify) = 0;
        virtual void piece(ElementKind kind, QByteArrayView text, int32_t wordId) = 0;
        virtual void lineEnds(bool last) = 0;

    protected:
        ~PieceVisitor() = default;
    };
    void forEachPiece(PieceVisitor &visit) const;
    // The description's text in Windows-1251, as a search reads it: its text
    // runs and link texts, one space for each run of spaces, indents and line
    // ends, none at either end. A description read from a word base gives it
    // straight from its stored bytes, building nothing, so that another thread
    // may read it while the window builds the description's lines.
    QByteArray plainText() const;

private:
    friend class TDictionary;
    struct Parts;
    struct Stored;

    static void readLines(ByteReader &stream, Lines &lines, TDescriptionLine::Texts texts);
    Parts &parts() const;
    void detachFromStored();
    // forEachPiece from the lines built, and from the stored bytes, for any
    // visitor with PieceVisitor's calls.
    template <typename Visitor> void piecesOfLines(Visitor &visit) const;
    template <typename Visitor> void piecesOfStored(Visitor &visit) const;
    // The next description of the dictionary that read this one; null for the last.
    const TWordDescription *nextStored() const;
    QByteArrayView storedBytes() const;
    // The headwords using a description read by a dictionary.
    std::span<const TDictWord *const> storedHeadwords() const;

    // Set for a description read by a dictionary: where its bytes and its
    // headwords are kept. Null for one built in memory.
    const Stored *FStored = nullptr;
    uint32_t FBegin = 0; // offset of its bytes in the stored section
    uint32_t FFirstSynonym = 0; // its first headword in the stored synonym list
    mutable std::unique_ptr<Parts> FParts; // null until built
};
