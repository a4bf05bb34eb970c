/*
 * Applies the search box rule to Windows-1251 captions: keys lose their stress marks, are
 * lower-cased, and are compared in locale order. searchHeadword lower-cases the typed text and
 * picks its letter bucket from the dictionary. It then walks that bucket's prepared sort keys with
 * searchRow to find the first row the text reaches.
 */
#include "dict/search.h"

#include "dict/caption.h"
#include "dict/dictionary.h"
#include "text/ansi.h"
#include "text/stringlist.h"

QByteArray searchKey(QByteArrayView caption)
{
    return AnsiLowerCase(caption::withoutMarks(caption));
}

bool searchReaches(QByteArrayView lowerText, QByteArrayView key) { return AnsiCompareStr(lowerText, key) <= 0; }

bool hasRefusedPrefix(const StringList &refused, QByteArrayView lowerText)
{
    // Every prefix is tried, from one character up: for "abc" it looks up "a", "ab", then "abc".
    // An empty text has no prefix and gives false.
    for (qsizetype j = 1; j <= lowerText.size(); ++j)
        if (refused.IndexOf(lowerText.first(j)) != -1)
            return true;
    return false;
}

bool inSearchOrder(QByteArrayView a, QByteArrayView b) { return searchReaches(searchKey(a), searchKey(b)); }

uint8_t searchLetter(QByteArrayView typed) { return TDictionary::LetterOf(AnsiUpperCase(AnsiLowerCase(typed))); }

int searchRow(const TDictUnit &unit, QByteArrayView lowerText)
{
    // searchRowBy's rule over the prepared keys.
    const QCollatorSortKey text = AnsiSortKey(lowerText);
    const std::vector<QCollatorSortKey> &keys = unit.SearchKeys();
    for (size_t i = 0; i < keys.size(); ++i)
        if (text.compare(keys[i]) <= 0)
            return int(i);
    return 0;
}

std::optional<SearchHit> searchHeadword(const TDictionary &dictionary, QByteArrayView typed)
{
    const QByteArray text = AnsiLowerCase(typed);
    if (text.isEmpty())
        return std::nullopt;
    const uint8_t letter = searchLetter(text);
    const TDictUnit *unit = dictionary.GetUnit(letter);
    if (!unit)
        return std::nullopt;
    const int row = searchRow(*unit, text);
    return SearchHit {letter, row, unit->GetWord(row)};
}
