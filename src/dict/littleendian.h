#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

// Every integer of a word base is a 32-bit little-endian one: the MAC words in
// the file's header and every count, length, index and id of the payload. The
// reader, the writers, the compiler and the tests all go through these.
namespace littleendian {

inline uint32_t readUInt32(const char *p) { return qFromLittleEndian<uint32_t>(p); }
inline int32_t readInt32(const char *p) { return qFromLittleEndian<int32_t>(p); }

inline void writeUInt32(char *p, uint32_t value) { qToLittleEndian<uint32_t>(value, p); }
inline void writeInt32(char *p, int32_t value) { qToLittleEndian<int32_t>(value, p); }

inline void appendInt32(QByteArray &out, int32_t value)
{
    char bytes[4];
    qToLittleEndian<int32_t>(value, bytes);
    out.append(bytes, 4);
}

} // namespace littleendian
