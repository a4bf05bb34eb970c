#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

class TDictionary;

// How the links find headwords, and what the search box refuses.
namespace navigation {

struct WordPlace {
    uint8_t letter;
    int row;
};

// Where the headword with this word id stands, scanning the buckets in letter
// order; nothing for an id no headword has.
std::optional<WordPlace> findWord(const TDictionary &dictionary, int32_t wordId);

// The search box's text as Windows-1251; a character it cannot hold becomes "?".
QByteArray toSearchBytes(const QString &text);

} // namespace navigation
