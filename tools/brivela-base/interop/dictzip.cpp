#include "interop/dictzip.h"

#include <QBuffer>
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

// A deflater kept by each thread from one chunk to the next: a reset one
// gives the same bytes as a new one, without allocating its tables again.
class Deflater
{
public:
    Deflater()
    {
        // zlib's fastest level keeps an export of 100,000 headwords within a
        // few loads of the word base: the best level takes three times as long
        // for a file a tenth to a quarter smaller. A reader inflates a chunk
        // either way. zlib's usual memory level (8) is faster here than the
        // largest one for a file as large within a fraction of a percent.
        if (deflateInit2(&m_z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("zlib cannot start deflating");
    }
    ~Deflater() { deflateEnd(&m_z); }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // `text` deflated raw, ending with `flush`.
    QByteArray deflated(QByteArrayView text, int flush)
    {
        if (deflateReset(&m_z) != Z_OK)
            throw std::runtime_error("zlib cannot start deflating");
        QByteArray out(qsizetype(deflateBound(&m_z, uLong(text.size()))) + 64, Qt::Uninitialized);
        m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
        m_z.avail_in = uInt(text.size());
        m_z.next_out = reinterpret_cast<Bytef *>(out.data());
        m_z.avail_out = uInt(out.size());
        const int result = deflate(&m_z, flush);
        const bool done = flush == Z_FINISH ? result == Z_STREAM_END : (result == Z_OK && m_z.avail_in == 0);
        if (!done)
            throw std::runtime_error("zlib failed to deflate");
        out.truncate(out.size() - qsizetype(m_z.avail_out));
        return out;
    }

private:
    z_stream m_z {};
};

QByteArray deflated(QByteArrayView text, int flush)
{
    thread_local Deflater deflater;
    return deflater.deflated(text, flush);
}

// The gzip header with the "RA" field of chunks of these deflated sizes.
QByteArray dictzipHeader(const std::vector<uint16_t> &sizes)
{
    QByteArray out;
    out.reserve(22 + 2 * qsizetype(sizes.size()));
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
    for (const uint16_t size : sizes)
        putLe16(out, size);
    return out;
}

} // namespace

DictzipWriter::DictzipWriter() { m_pending.reserve(2 * DictzipChunk); }

DictzipWriter::~DictzipWriter()
{
    // A writer given up on (an exception) still waits for its chunks' threads.
    for (QFuture<Part> &part : m_parts) {
        try {
            part.waitForFinished();
        } catch (...) {
        }
    }
}

void DictzipWriter::append(QByteArrayView text)
{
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
    m_deflated += m_pending.size();
    m_parts.push_back(QtConcurrent::run([chunk = std::move(m_pending)] {
        return Part {
            deflated(chunk, Z_FULL_FLUSH),
            crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(chunk.constData()), size_t(chunk.size())),
            chunk.size()};
    }));
    m_pending = QByteArray();
    m_pending.reserve(2 * DictzipChunk);
}

QByteArray dictzipped(const QByteArray &data)
{
    DictzipWriter writer;
    writer.append(data);
    return writer.finish();
}

QByteArray DictzipWriter::finish()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    finish(buffer);
    return buffer.data();
}

void DictzipWriter::finish(QIODevice &out)
{
    if (!m_pending.isEmpty() || m_parts.empty())
        startChunk();
    // The header's place, kept with chunk sizes of 0 until all are known.
    const qint64 start = out.pos();
    std::vector<uint16_t> sizes(m_parts.size(), 0);
    out.write(dictzipHeader(sizes));
    unsigned long crc = crc32(0, nullptr, 0);
    for (size_t i = 0; i < m_parts.size(); ++i) {
        const Part part = m_parts[i].result();
        m_parts[i] = {}; // its bytes go as soon as they are written
        if (part.deflated.size() > 0xFFFF)
            throw std::runtime_error("a dictzip chunk did not fit its size field");
        sizes[i] = uint16_t(part.deflated.size());
        out.write(part.deflated);
        crc = crc32_combine(crc, part.crc, z_off_t(part.size));
    }
    m_parts.clear();
    // The stream's end, an empty last block, comes after the last chunk and
    // belongs to none: a reader inflating a chunk expects more to follow, as
    // dictzip writes it.
    QByteArray trailer = deflated(QByteArrayView(), Z_FINISH);
    putLe32(trailer, uint32_t(crc));
    putLe32(trailer, uint32_t(m_deflated)); // modulo 2^32, as gzip keeps it
    out.write(trailer);
    const qint64 end = out.pos();
    if (!out.seek(start) || out.write(dictzipHeader(sizes)) < 0 || !out.seek(end))
        throw std::runtime_error("cannot go back to the start of the dictzip file");
}
