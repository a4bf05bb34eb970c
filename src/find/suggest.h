#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

class TDictionary;
class TDictWord;

// "Did you mean": headwords close to a text that begins none of them.

// The Damerau-Levenshtein distance (optimal string alignment: a swap of two
// neighbours is one edit) between a and b, computed in full.
int damerauLevenshtein(QStringView a, QStringView b);
// The same when it is at most `bound`, else bound + 1; stops as soon as every
// alignment costs more.
int boundedDamerauLevenshtein(QStringView a, QStringView b, int bound);

// The edits a text of `letters` letters may be away from a suggestion.
inline int suggestionEdits(qsizetype letters) { return letters <= 4 ? 1 : 2; }

// How a suggestion was reached from the text.
enum class SuggestionKind {
    Typed, // the text itself, within the edits allowed
    Homoglyph, // Latin letters that look Cyrillic read as Cyrillic inside a Cyrillic word
    Layout, // the same keys in the other keyboard layout (ЙЦУКЕН and QWERTY)
    Transliteration, // Latin letters read as Russian ones
};

struct Suggestion {
    const TDictWord *word;
    int edits;
    SuggestionKind kind;
};

// Folded text variants of a typed text, for the tests: the keys of the other
// layout, Cyrillic for Latin look-alikes, Cyrillic for transliterated Latin.
// Empty when the variant would not differ from the folded text.
QString otherLayout(QStringView folded);
QString withoutHomoglyphs(QStringView folded);
QString transliterated(QStringView folded);

// The headwords of a dictionary folded (case, ё as е, stress marks out) for
// "did you mean". The dictionary must outlive it.
class Suggester
{
public:
    explicit Suggester(const TDictionary &dictionary);
    ~Suggester();
    Suggester(const Suggester &) = delete;
    Suggester &operator=(const Suggester &) = delete;

    // Whether the folded text begins a headword: then the search box finds it
    // and nothing is to be suggested.
    bool beginsHeadword(QStringView text) const;

    // Headwords within the edits allowed of the text or of one of its
    // variants, best first: fewer edits, then the text itself before a layout
    // or transliteration, then the shorter headword; at most `limit`. Nothing
    // when the text begins a headword or holds no letter.
    std::vector<Suggestion> suggest(QStringView text, qsizetype limit = 10) const;

    // Every headword compared in full with damerauLevenshtein: the baseline of
    // the benchmarks, same answer as suggest for the text itself.
    std::vector<Suggestion> suggestByFullScan(QStringView text, qsizetype limit = 10) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};
