#include "interop/dictzip.h"

#include <QtConcurrent/QtConcurrentMap>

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

// `text` deflated raw by a deflater of its own, ending with `flush`.
QByteArray deflated(QByteArrayView text, int flush)
{
    z_stream z {};
    // zlib's fastest level keeps an export of 100,000 headwords within a few
    // loads of the word base: the best level takes three times as long for a
    // file a tenth to a quarter smaller. A reader inflates a chunk either way.
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib cannot start deflating");
    QByteArray out(qsizetype(deflateBound(&z, uLong(text.size()))) + 64, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, flush);
    const bool done = flush == Z_FINISH ? result == Z_STREAM_END : (result == Z_OK && z.avail_in == 0);
    out.truncate(out.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    if (!done)
        throw std::runtime_error("zlib failed to deflate");
    return out;
}

} // namespace

QByteArray dictzipped(const QByteArray &data)
{
    // The extra field holds two bytes a chunk within 65535 bytes in all.
    constexpr qsizetype kMaxChunks = (0xFFFF - 10) / 2;
    const qsizetype chunks = std::max<qsizetype>(1, (data.size() + DictzipChunk - 1) / DictzipChunk);
    if (chunks > kMaxChunks)
        throw std::length_error("the text is too large for one dictzip file");

    // A full flush leaves nothing of a chunk for the next to refer to, so each
    // chunk is deflated on its own, side by side: the same bytes as one stream
    // flushed after every chunk, whatever the number of threads.
    std::vector<qsizetype> begins;
    for (qsizetype c = 0; c < chunks; ++c)
        begins.push_back(c * DictzipChunk);
    const QList<QByteArray> parts = QtConcurrent::blockingMapped<QList<QByteArray>>(begins, [&](qsizetype begin) {
        return deflated(QByteArrayView(data).sliced(begin, std::min<qsizetype>(DictzipChunk, data.size() - begin)),
                        Z_FULL_FLUSH);
    });
    QByteArray body;
    std::vector<uint16_t> sizes;
    for (const QByteArray &part : parts) {
        if (part.size() > 0xFFFF)
            throw std::runtime_error("a dictzip chunk did not fit its size field");
        sizes.push_back(uint16_t(part.size()));
        body += part;
    }
    // The stream's end, an empty last block, comes after the last chunk and
    // belongs to none: a reader inflating a chunk expects more to follow, as
    // dictzip writes it.
    body += deflated(QByteArrayView(), Z_FINISH);

    QByteArray out;
    out += "\x1f\x8b\x08\x04"; // gzip, deflate, an extra field follows
    putLe32(out, 0); // no time: the same bytes on every machine
    out += '\x04'; // the fastest compression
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
