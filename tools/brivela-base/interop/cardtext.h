#pragma once

#include "progressreport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

class TDictionary;
class TDictWord;

// The walk from a card (a description and the headwords that use it) to text,
// shared by every exporter: a format only says how a piece is written.

// What the walk hands to a format, piece by piece, line by line. A line's
// leading indents are counted and handed over once, before its first piece.
// Texts come as stored, Windows-1251 bytes with control characters and all:
// converting and escaping are the format's.
class CardVisitor
{
public:
    virtual ~CardVisitor() = default;
    virtual void lineStarts(int indents) = 0;
    virtual void text(QByteArrayView text) = 0;
    // `target` is the name (CardWalk::ansiNameOf) of the headword with
    // `wordId`; empty when the link leads to no headword (an id out of range,
    // or -1 for the smiley guide) or to one whose name is empty.
    virtual void link(QByteArrayView text, int32_t wordId, QByteArrayView target) = 0;
    virtual void space() = 0;
    // An indent after the line's first piece.
    virtual void indent() = 0;
    virtual void lineEnds() = 0;
};

// One headword of a card as the exports name it.
struct CardHeadword {
    const TDictWord *word = nullptr;
    // Without stress marks, as readers look it up; a tab, line break or other
    // control character becomes a space, blanks at the ends are dropped. Empty
    // when nothing is left: such a headword cannot be looked up and is left out.
    QString name;
    // The same name as Windows-1251 bytes, kept by the CardWalk.
    QByteArrayView ansiName;
};

// Walks the cards of one dictionary.
class CardWalk
{
public:
    explicit CardWalk(const TDictionary &dictionary);

    const TDictionary &dictionary() const { return m_dictionary; }
    // The headwords of card `description` in card order (by word id), those
    // with an empty name left out.
    std::vector<CardHeadword> headwords(int32_t description) const;
    // The name of the headword with `wordId` as Windows-1251 bytes; empty for no headword.
    QByteArrayView ansiNameOf(int32_t wordId) const;
    // Visits the lines of the description of card `description`.
    void walk(int32_t description, CardVisitor &visitor) const;

    // What a pass over every card left out: cards no named headword uses,
    // and headwords without a name.
    struct LeftOut {
        int unused = 0;
        int unnamed = 0;
    };
    // The article of every card that has a named headword, made on every
    // core in stretches of cards and handed over in card order: `write`
    // appends the article of card `d` to `out`, on several threads at once,
    // so it may only read; `take` gets each card with its named headwords and
    // its article on the calling thread, in card order, which tells
    // `progress` the cards passed. The article lies within `stretch`, the
    // articles of its stretch one after another, which `take` may keep
    // (shared) rather than copy the article.
    using ArticleWriter = std::function<void(QByteArray &out, int32_t d, const std::vector<CardHeadword> &)>;
    using ArticleTaker = std::function<void(int32_t d, const std::vector<CardHeadword> &headwords,
                                            QByteArrayView article, const QByteArray &stretch)>;
    LeftOut forEachArticle(const ProgressReport &progress, const ArticleWriter &write, const ArticleTaker &take) const;

private:
    const TDictionary &m_dictionary;
    std::vector<const TDictWord *> m_byId;
    // The names of all headwords one after the other, and where each starts, by word id.
    QByteArray m_names;
    std::vector<qsizetype> m_nameStarts;
};

// A headword's name (see CardHeadword) and its caption with the stress shown
// as a combining acute accent after the stressed letter, as the exports write
// them, by the caption rule of dict/caption.h.
QString headwordName(const TDictWord &word);
QString stressedCaption(const TDictWord &word);

// Appends to a QByteArray through a pointer, with room made in large steps:
// a card is written in many small pieces, and each then costs a comparison
// and a copy rather than a call that resizes the array. The array holds
// exactly what was written once the writer is gone; while it works, the
// array's end is room not yet written.
class ByteWriter
{
public:
    explicit ByteWriter(QByteArray &out)
        : m_out(out), m_begin(out.data()), m_cursor(m_begin + out.size()), m_end(m_cursor)
    {
    }
    ~ByteWriter() { m_out.truncate(m_cursor - m_begin); }
    ByteWriter(const ByteWriter &) = delete;
    ByteWriter &operator=(const ByteWriter &) = delete;

    // Room for `n` more bytes, at the writer's end; advanceTo() says how much of it was written.
    char *room(qsizetype n)
    {
        if (m_end - m_cursor < n)
            grow(n);
        return m_cursor;
    }
    void advanceTo(char *end) { m_cursor = end; }

    void append(QByteArrayView bytes)
    {
        char *p = room(bytes.size());
        if (!bytes.isEmpty())
            std::memcpy(p, bytes.data(), size_t(bytes.size()));
        m_cursor = p + bytes.size();
    }

private:
    void grow(qsizetype n);

    QByteArray &m_out;
    char *m_begin;
    char *m_cursor;
    char *m_end;
};

// Text made UTF-8 byte by byte through a table of 256 entries, made once
// from what `convert` makes of each character alone: a conversion of a long
// text that never passes through QString on its way.
class ByteTable
{
public:
    enum class Input {
        Ansi, // Windows-1251 bytes
        Utf8, // UTF-8 bytes: those of ASCII converted, the others kept
    };
    // `convert` must treat each character alone.
    ByteTable(QString (*convert)(const QString &), Input input);
    void append(ByteWriter &out, QByteArrayView in) const;

private:
    struct Entry {
        char bytes[7];
        uint8_t size;
    };
    std::array<Entry, 256> m_entries;
};

// How a format writes the pieces of a card's text, as UTF-8.
class CardFormat
{
public:
    virtual ~CardFormat() = default;

    // Appends a run of text in Windows-1251, escaped.
    void text(ByteWriter &out, QByteArrayView ansi) const { m_ansi.append(out, ansi); }
    // Appends a run of text in UTF-8, escaped.
    void utf8Text(ByteWriter &out, QByteArrayView utf8) const { m_utf8.append(out, utf8); }
    // Appends a link showing `text` that leads to the headword named `target`
    // (both Windows-1251; no target: a link to nowhere).
    virtual void link(ByteWriter &out, QByteArrayView text, QByteArrayView target) const = 0;

    QByteArray space; // a blank between words
    QByteArray indent; // one indent, at the start of a line or inside it
    QByteArray lineBreak;

protected:
    // `escape` escapes a run of text; it must treat each character alone.
    CardFormat(QString (*escape)(const QString &), QByteArray space, QByteArray indent, QByteArray lineBreak);

private:
    ByteTable m_ansi;
    ByteTable m_utf8;
};

// Appends the whole text of a card to `out`: the first headword's stressed
// caption, a blank line, the description's lines as they are stored (a
// justified line stays one line: the card's lines are the author's own
// breaks), and, when the card has more headwords, a blank line, "Синонимы:"
// and a link to each other headword, one a line. Ends with a line break.
void writeCard(QByteArray &out, const CardWalk &walk, int32_t description, const std::vector<CardHeadword> &headwords,
               const CardFormat &format);
// The same as a text of its own.
QByteArray cardText(const CardWalk &walk, int32_t description, const std::vector<CardHeadword> &headwords,
                    const CardFormat &format);

// The card's text as plain UTF-8 text: links as their text, an indent as four
// spaces. The reference the exports' readers are compared with.
const CardFormat &plainFormat();
