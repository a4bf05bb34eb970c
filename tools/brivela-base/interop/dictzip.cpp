#include "interop/dictzip.h"

#include <QtConcurrent/QtConcurrentRun>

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

DictzipWriter::DictzipWriter() : m_crc(crc32(0, nullptr, 0)) { }

DictzipWriter::~DictzipWriter()
{
    // A writer given up on (an exception) still waits for its chunks' threads.
    for (QFuture<QByteArray> &part : m_parts) {
        try {
            part.waitForFinished();
        } catch (...) {
        }
    }
}

void DictzipWriter::append(QByteArrayView text)
{
    m_crc = crc32_z(m_crc, reinterpret_cast<const Bytef *>(text.data()), size_t(text.size()));
    m_size += text.size();
    while (!text.isEmpty()) {
        const qsizetype take = std::min(text.size(), DictzipChunk - m_pending.size());
        m_pending.append(text.first(take));
        text = text.sliced(take);
        if (m_pending.size() == DictzipChunk)
            startChunk();
    }
}

// A full flush leaves nothing of a chunk for the next to refer to, so each
// chunk is deflated on its own while the text goes on: the same bytes as one
// stream flushed after every chunk, whatever the number of threads.
void DictzipWriter::startChunk()
{
    // The extra field holds two bytes a chunk within 65535 bytes in all.
    constexpr size_t kMaxChunks = (0xFFFF - 10) / 2;
    if (m_parts.size() >= kMaxChunks)
        throw std::length_error("the text is too large for one dictzip file");
    m_parts.push_back(QtConcurrent::run([chunk = std::move(m_pending)] { return deflated(chunk, Z_FULL_FLUSH); }));
    m_pending = QByteArray();
    m_pending.reserve(DictzipChunk);
}

QByteArray dictzipped(const QByteArray &data)
{
    DictzipWriter writer;
    writer.append(data);
    return writer.finish();
}

QByteArray DictzipWriter::finish()
{
    if (!m_pending.isEmpty() || m_parts.empty())
        startChunk();
    QByteArray body;
    std::vector<uint16_t> sizes;
    for (QFuture<QByteArray> &future : m_parts) {
        const QByteArray part = future.result();
        if (part.size() > 0xFFFF)
            throw std::runtime_error("a dictzip chunk did not fit its size field");
        sizes.push_back(uint16_t(part.size()));
        body += part;
    }
    m_parts.clear();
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
    putLe32(out, uint32_t(m_crc));
    putLe32(out, uint32_t(m_size)); // modulo 2^32, as gzip keeps it
    return out;
}
