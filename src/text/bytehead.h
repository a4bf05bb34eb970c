#pragma once

#include <QByteArrayView>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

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

// Whether a comes before b in the order of their bytes taken as unsigned, a
// word before a longer one it begins.
inline bool lessBytes(QByteArrayView a, QByteArrayView b)
{
    return std::string_view(a.data(), size_t(a.size())) < std::string_view(b.data(), size_t(b.size()));
}

// The numbers 0 to n - 1 of n words, `text(i)` the bytes of word i, in the
// order of those bytes (lessBytes), words with the same bytes in the order
// `tie(i, j)` says. Each word's head is compared before any comparison reads
// a word: a head never puts a word after one it comes before, and words of
// one head are compared whole.
template <typename Text, typename Tie> std::vector<uint32_t> orderByBytes(uint32_t n, const Text &text, const Tie &tie)
{
    std::vector<std::pair<uint64_t, uint32_t>> heads(n);
    for (uint32_t i = 0; i < n; ++i)
        heads[i] = {headOf(text(i)), i};
    std::sort(heads.begin(), heads.end(), [&](const auto &x, const auto &y) {
        if (x.first != y.first)
            return x.first < y.first;
        const QByteArrayView a = text(x.second), b = text(y.second);
        if (a != b)
            return lessBytes(a, b);
        return tie(x.second, y.second);
    });
    std::vector<uint32_t> order(n);
    for (uint32_t i = 0; i < n; ++i)
        order[i] = heads[i].second;
    return order;
}
