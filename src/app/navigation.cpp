/*
 * Finds a headword's bucket and row from its word id, and turns search-box text into Windows-1251
 * bytes with "?" for characters that encoding lacks.
 */
#include "app/navigation.h"

#include "dict/dictionary.h"
#include "text/cp1251.h"

namespace navigation {

std::optional<WordPlace> findWord(const TDictionary &dictionary, int32_t wordId)
{
    for (int letter = 0; letter < 256; ++letter) {
        const TDictUnit *unit = dictionary.GetUnit(uint8_t(letter));
        if (!unit)
            continue;
        for (int j = 0; j < unit->Count(); ++j)
            if (unit->GetWord(j)->WordId() == wordId)
                return WordPlace {uint8_t(letter), j};
    }
    return std::nullopt;
}

QByteArray toSearchBytes(const QString &text)
{
    qsizetype bad = -1;
    QByteArray bytes = toCp1251(text, &bad);
    if (bad < 0)
        return bytes;
    // The whole-text conversion failed somewhere, so the text is redone one character at a time;
    // each failing character becomes a single "?" and every other one keeps its own bytes.
    bytes.clear();
    for (const QChar c : text) {
        const QByteArray one = toCp1251(QString(c), &bad);
        bytes.append(bad < 0 ? one : QByteArray("?"));
    }
    return bytes;
}

} // namespace navigation
