#pragma once

#include <QByteArray>

// The dictzip form of a file (.dict.dz), read by dictd, sdcv and every
// StarDict reader: gzip whose deflate stream is flushed every chunk, with the
// chunks' compressed sizes in a "RA" extra field so that a reader inflates
// only the chunk it needs. Written here with zlib so that the bytes are the
// same on every machine: the header's time is 0 and its system byte fixed.
QByteArray dictzipped(const QByteArray &data);

// The uncompressed size dictzip gives each chunk: small enough that a chunk
// that does not compress still fits the extra field's 16-bit sizes.
inline constexpr int DictzipChunk = 58315;
