#pragma once

#include <QByteArrayView>

#include <algorithm>
#include <cstdint>

// The first eight bytes of a word as one integer, padded with zeros: for words
// without NUL, integer order is the order of their bytes as far as those eight
// go, and a word sorts before a longer one it begins. Sorting many words by it
// first spares most comparisons of whole words, each a pointer away.
inline uint64_t headOf(QByteArrayView word)
{
    uint64_t head = 0;
    for (qsizetype k = 0; k < std::min<qsizetype>(8, word.size()); ++k)
        head |= uint64_t(uchar(word[k])) << (56 - 8 * k);
    return head;
}
