#pragma once

#include <QByteArray>

class QRandomGenerator;

// Generated word bases of the shape real dictionaries have, written through
// the program's own section and payload writers: descriptions of 10 to 80
// text runs over one to six lines, some justified, a link in most lines, the
// words drawn from a vocabulary of inflected words by Zipf's law, and one card
// in five shared by two or three headwords. The same arguments give
// the same bytes.
namespace realisticbase {

struct Shape {
    int headwords = 1000;
    // Headwords whose caption starts with П, so that one letter bucket holds
    // that many; the rest spread over the other capitals.
    int oneBucket = 0;
};

// A word of minLength..maxLength lower-case Cyrillic letters (а..я, without
// ё), in Windows-1251.
QByteArray randomWord(QRandomGenerator &random, int minLength, int maxLength);

// The dictionary section alone (what TDictionary::LoadFromStream reads).
QByteArray dictionarySection(const Shape &shape);

// A whole word base file: the section with small guides, anecdotes and
// banners, sealed in its container.
QByteArray wordBaseFile(const Shape &shape);

} // namespace realisticbase
