#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <vector>

// Many short byte strings kept end to end in one array, with where each one
// ends: a hostile source holds millions of them, and a QByteArray each would
// cost many times their bytes.
namespace arena {

// The string `i` of `bytes`, given where every string ends.
inline QByteArrayView slice(const QByteArray &bytes, const std::vector<int32_t> &ends, size_t i)
{
    const int32_t begin = i == 0 ? 0 : ends[i - 1];
    return QByteArrayView(bytes).sliced(begin, ends[i] - begin);
}

} // namespace arena
