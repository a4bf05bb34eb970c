#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <vector>

// The word ids the builder gives headwords listed in source order: by letter
// bucket, then in search order, equal keys in source order. Result[i] is the
// word id of the i-th caption.
std::vector<int32_t> defaultWordIds(const std::vector<QByteArray> &captions);
