#pragma once

#include "progressreport.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class TDictionary;
class TDictWord;

// The walk from a card (a description and the headwords that use it) to text,
// shared by every exporter: a format only says how a piece is written.

// What the walk hands to a format, piece by piece, line by line. A line's
// leading indents are counted and handed over once, before its first piece.
class CardVisitor
{
public:
    virtual ~CardVisitor() = default;
    virtual void lineStarts(int indents) = 0;
    // Texts come as stored, control characters and all: escaping is the format's.
    virtual void text(const QString &text) = 0;
    // `target` is the name of the headword with `wordId`; empty when the
    // link leads to no headword (an id out of range, or -1 for the smiley
    // guide) or to one whose name is empty.
    virtual void link(const QString &text, int32_t wordId, const QString &target) = 0;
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
    // With the stress shown as a combining acute accent after the stressed letter.
    QString caption;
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
    // How many headwords of the card have an empty name.
    int unnamedHeadwords(int32_t description) const;
    // The name of the headword with `wordId`; empty for no headword.
    const QString &nameOf(int32_t wordId) const;
    // Visits the lines of the description of card `description`.
    void walk(int32_t description, CardVisitor &visitor) const;

    // What a pass over every card left out: cards no named headword uses,
    // and headwords without a name.
    struct LeftOut {
        int unused = 0;
        int unnamed = 0;
    };
    // Calls visit(card, its named headwords) for every card that has one, in
    // card order, telling `progress` the cards passed.
    LeftOut forEachCard(const ProgressReport &progress,
                        const std::function<void(int32_t, const std::vector<CardHeadword> &)> &visit) const;

private:
    const TDictionary &m_dictionary;
    std::vector<const TDictWord *> m_byId;
    std::vector<QString> m_names; // by word id
};

// A headword's name and stressed caption as the exports write them (see
// CardHeadword), by the caption rule of dict/caption.h.
QString headwordName(const TDictWord &word);
QString stressedCaption(const TDictWord &word);

// How a format writes the pieces of a card's text.
struct CardStyle {
    std::function<QString(const QString &)> text; // escapes a run of text
    std::function<QString(const QString &text, const QString &target)> link;
    QString space; // a blank between words
    QString indent; // one indent, at the start of a line or inside it
    QString lineBreak;
};

// The whole text of a card: the first headword's stressed caption, a blank
// line, the description's lines as they are stored (a justified line stays one
// line: the card's lines are the author's own breaks), and, when the card has
// more headwords, a blank line, "Синонимы:" and a link to each other headword,
// one a line. Ends with a line break.
QString cardText(const CardWalk &walk, int32_t description, const std::vector<CardHeadword> &headwords,
                 const CardStyle &style);

// The card's text as plain UTF-8 text: links as their text, an indent as four
// spaces. The reference the exports' readers are compared with.
CardStyle plainStyle();
