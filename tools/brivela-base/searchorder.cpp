/*
 * Gives each headword, listed in source order, the word id the builder would: all headwords are
 * sorted by letter bucket (TDictionary::LetterOf of the caption), then by AnsiCompareStr of their
 * search keys, and each one's id is its place in that order.
 */
#include "searchorder.h"

#include "dict/dictionary.h"
#include "dict/search.h"
#include "text/ansi.h"

#include <algorithm>
#include <numeric>

std::vector<int32_t> defaultWordIds(const std::vector<QByteArray> &captions)
{
    std::vector<QByteArray> keys;
    keys.reserve(captions.size());
    for (const QByteArray &c : captions)
        keys.push_back(searchKey(c));
    return defaultWordIds(
        captions.size(), [&](size_t i) { return QByteArrayView(captions[i]); },
        [&](size_t i) { return QByteArrayView(keys[i]); });
}

std::vector<int32_t> defaultWordIds(size_t count, const std::function<QByteArrayView(size_t)> &caption,
                                    const std::function<QByteArrayView(size_t)> &key)
{
    std::vector<uint8_t> letters(count);
    for (size_t i = 0; i < count; ++i)
        letters[i] = TDictionary::LetterOf(caption(i));

    std::vector<int32_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    // A stable sort, so headwords with equal bucket and key keep their source order.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        if (letters[size_t(a)] != letters[size_t(b)])
            return letters[size_t(a)] < letters[size_t(b)];
        return AnsiCompareStr(key(size_t(a)), key(size_t(b))) < 0;
    });

    // Inverts the sorted permutation: order[pos] is a source index, so ids[source] = pos. For
    // example, order {2, 0, 1} gives ids {1, 2, 0}.
    std::vector<int32_t> ids(count);
    for (size_t id = 0; id < count; ++id)
        ids[size_t(order[id])] = int32_t(id);
    return ids;
}
