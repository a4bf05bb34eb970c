#include "interop/dictzip.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace {

void putLe16(QByteArray &out, uint32_t v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void putLe32(QByteArray &out, uint32_t v)
{
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

} // namespace

QByteArray dictzipped(const QByteArray &data)
{
    // The extra field holds two bytes a chunk within 65535 bytes in all.
    constexpr qsizetype kMaxChunks = (0xFFFF - 10) / 2;
    const qsizetype chunks = std::max<qsizetype>(1, (data.size() + DictzipChunk - 1) / DictzipChunk);
    if (chunks > kMaxChunks)
        throw std::length_error("the text is too large for one dictzip file");

    z_stream z {};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib cannot start deflating");
    QByteArray body;
    std::vector<uint16_t> sizes;
    std::vector<Bytef> buffer(size_t(deflateBound(&z, DictzipChunk)) + 64);
    // Deflates with `flush`, appending all output to body; returns how much.
    const auto deflateAll = [&](int flush) {
        qsizetype written = 0;
        int result;
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            result = deflate(&z, flush);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
                deflateEnd(&z);
                throw std::runtime_error("zlib failed to deflate");
            }
            const qsizetype produced = qsizetype(buffer.size() - z.avail_out);
            body.append(reinterpret_cast<const char *>(buffer.data()), produced);
            written += produced;
        } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        return written;
    };
    for (qsizetype c = 0; c < chunks; ++c) {
        const qsizetype begin = c * DictzipChunk;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData() + begin));
        z.avail_in = uInt(std::min<qsizetype>(DictzipChunk, data.size() - begin));
        const qsizetype written = deflateAll(Z_FULL_FLUSH);
        if (written > 0xFFFF) {
            deflateEnd(&z);
            throw std::runtime_error("a dictzip chunk did not fit its size field");
        }
        sizes.push_back(uint16_t(written));
    }
    // The stream's end comes after the last chunk and belongs to none: a
    // reader inflating a chunk expects more to follow, as dictzip writes it.
    deflateAll(Z_FINISH);
    deflateEnd(&z);

    QByteArray out;
    out += "\x1f\x8b\x08\x04"; // gzip, deflate, an extra field follows
    putLe32(out, 0); // no time: the same bytes on every machine
    out += '\x02'; // the best compression
    out += '\x03'; // Unix
    putLe16(out, uint32_t(10 + 2 * sizes.size())); // the extra field's length
    out += "RA";
    putLe16(out, uint32_t(6 + 2 * sizes.size()));
    putLe16(out, 1); // version
    putLe16(out, DictzipChunk);
    putLe16(out, uint32_t(sizes.size()));
    for (uint16_t size : sizes)
        putLe16(out, size);
    out += body;
    putLe32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()))));
    putLe32(out, uint32_t(data.size()));
    return out;
}
