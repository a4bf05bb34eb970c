#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <functional>
#include <vector>

// The word ids the builder gives headwords listed in source order: by letter
// bucket, then in search order, equal keys in source order. Result[i] is the
// word id of the i-th caption.
std::vector<int32_t> defaultWordIds(const std::vector<QByteArray> &captions);

// The same over `count` headwords given by their captions and their search
// keys (searchKey of the caption), so that a caller holding them in one arena
// needs no copy of each.
std::vector<int32_t> defaultWordIds(size_t count, const std::function<QByteArrayView(size_t)> &caption,
                                    const std::function<QByteArrayView(size_t)> &key);
