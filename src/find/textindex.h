#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

class TDictionary;
class TWordDescription;

// One card found by the text search: its description, a one-line snippet
// around its first match and where the matched words stand in the snippet.
struct FoundCard {
    int32_t description = -1;
    QString snippet;
    struct Mark {
        qsizetype at;
        qsizetype length;
    };
    QList<Mark> marks;
};

struct FoundCards {
    std::vector<FoundCard> cards; // best first, at most the limit asked for
    qsizetype total = 0; // every card that matches
};

// The text of a description as the search reads it: its text runs and links,
// a space for every space, indent and line end.
QString descriptionText(const TWordDescription &description);

// An in-memory inverted index over the words of a dictionary's cards: each
// card's headwords and its description. Word forms are kept once with their
// stem; each form's occurrences are kept as varint-coded (card, position)
// deltas in one byte arena. It is built once and never written anywhere.
// The dictionary must outlive the index and stay unchanged.
class TextIndex
{
public:
    // `threads` read the cards and stem the forms; 0 takes the machine's
    // cores, up to four, and one for a small dictionary.
    explicit TextIndex(const TDictionary &dictionary, int threads = 0);
    ~TextIndex();
    TextIndex(const TextIndex &) = delete;
    TextIndex &operator=(const TextIndex &) = delete;

    // The cards matching a query (find/query.h), ranked: cards whose headwords
    // carry every part, then cards whose headwords or first sentence do, each
    // group with the shorter first sentence first; then cards that only mention
    // the parts. Ties go by BM25 over the whole card.
    FoundCards find(QStringView query, qsizetype limit) const;

    // Bytes held by the index, for the benchmarks.
    size_t memoryUsed() const;
    qsizetype formCount() const;
    qsizetype stemCount() const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};
