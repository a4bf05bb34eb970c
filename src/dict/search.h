#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

class StringList;
class TDictionary;
class TDictUnit;
class TDictWord;

// The search box's rule: a typed text, lower-cased, selects the first row whose
// key does not sort before it in the user's locale, else the first row. The
// main window, the authoring tool and the guide window all search by it.

// A caption as the search box compares it: without stress marks, lower-cased. Link
// targets of the word base source are matched by the same key.
QByteArray searchKey(QByteArrayView caption);

// Whether the search stops at a row: the lower-cased text does not sort after
// the row's key.
bool searchReaches(QByteArrayView lowerText, QByteArrayView key);

// The row the search selects among `count` rows, the key of row i being
// keyAt(i): the first that the text reaches, else row 0.
template <typename KeyAt> int searchRowBy(QByteArrayView lowerText, int count, KeyAt keyAt)
{
    for (int i = 0; i < count; ++i)
        if (searchReaches(lowerText, keyAt(i)))
            return i;
    return 0;
}

// Whether some leading part of a lower-cased text (one character or more) is
// a refused word: the search box then warns and clears itself.
bool hasRefusedPrefix(const StringList &refused, QByteArrayView lowerText);

// Whether caption a may stand before caption b in one letter bucket, so that
// the search finds both.
bool inSearchOrder(QByteArrayView a, QByteArrayView b);

// The letter bucket a typed text is looked up in.
uint8_t searchLetter(QByteArrayView typed);

// The row the search box selects in a bucket for lower-cased text.
int searchRow(const TDictUnit &unit, QByteArrayView lowerText);

// What the search box selects for a typed Windows-1251 text: the bucket and
// the row in it. Nothing when the text is empty or its letter has no bucket.
struct SearchHit {
    uint8_t letter;
    int row;
    const TDictWord *word;
};
std::optional<SearchHit> searchHeadword(const TDictionary &dictionary, QByteArrayView typed);
