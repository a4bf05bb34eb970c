#include "interop/dictzip.h"

#include "interop/tasks.h"

#include <QBuffer>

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

    // The text of `pieces`, one after another, deflated raw and ending with
    // `flush`: the same bytes as the text deflated in one piece, since zlib
    // holds back input until it can look far enough ahead.
    QByteArray deflated(const std::vector<DictzipWriter::Piece> &pieces, int flush)
    {
        if (deflateReset(&m_z) != Z_OK)
            throw std::runtime_error("zlib cannot start deflating");
        qsizetype size = 0;
        for (const DictzipWriter::Piece &piece : pieces)
            size += piece.size;
        QByteArray out(qsizetype(deflateBound(&m_z, uLong(size))) + 64, Qt::Uninitialized);
        m_z.next_out = reinterpret_cast<Bytef *>(out.data());
        m_z.avail_out = uInt(out.size());
        int result = Z_OK;
        for (size_t i = 0; i < pieces.size() || i == 0; ++i) {
            const bool last = i + 1 >= pieces.size();
            const char *text = pieces.empty() ? nullptr : pieces[i].owner.constData() + pieces[i].begin;
            m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text));
            m_z.avail_in = pieces.empty() ? 0 : uInt(pieces[i].size);
            result = deflate(&m_z, last ? flush : Z_NO_FLUSH);
            if (result != Z_OK && !(last && flush == Z_FINISH && result == Z_STREAM_END))
                throw std::runtime_error("zlib failed to deflate");
            if (m_z.avail_in != 0)
                throw std::runtime_error("zlib failed to deflate");
        }
        if (flush == Z_FINISH && result != Z_STREAM_END)
            throw std::runtime_error("zlib failed to deflate");
        out.truncate(out.size() - qsizetype(m_z.avail_out));
        return out;
    }

private:
    z_stream m_z {};
};

QByteArray deflated(const std::vector<DictzipWriter::Piece> &pieces, int flush)
{
    thread_local Deflater deflater;
    return deflater.deflated(pieces, flush);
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
    const QByteArray copy = text.toByteArray();
    append(copy, copy);
}

void DictzipWriter::append(QByteArrayView text, const QByteArray &owner)
{
    if (text.isEmpty())
        return;
    const auto at = reinterpret_cast<uintptr_t>(text.data());
    const auto from = reinterpret_cast<uintptr_t>(owner.constData());
    if (at < from || at - from > uintptr_t(owner.size() - text.size()))
        throw std::logic_error("the text appended does not lie within its owner");
    qsizetype begin = qsizetype(at - from);
    qsizetype left = text.size();
    while (left > 0) {
        const qsizetype take = std::min(left, DictzipChunk - m_pendingSize);
        // Text that goes on where the last piece ends lengthens it.
        Piece *last = m_pending.empty() ? nullptr : &m_pending.back();
        if (last && last->owner.constData() == owner.constData() && last->begin + last->size == begin)
            last->size += take;
        else
            m_pending.push_back({owner, begin, take});
        m_pendingSize += take;
        begin += take;
        left -= take;
        if (m_pendingSize == DictzipChunk)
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
    m_deflated += m_pendingSize;
    m_parts.push_back(QtConcurrent::run([pieces = std::move(m_pending), size = m_pendingSize] {
        unsigned long crc = crc32(0, nullptr, 0);
        for (const Piece &piece : pieces)
            crc = crc32_z(crc, reinterpret_cast<const Bytef *>(piece.owner.constData() + piece.begin),
                          size_t(piece.size));
        return Part {deflated(pieces, Z_FULL_FLUSH), crc, size};
    }));
    m_pending = {};
    m_pendingSize = 0;
}

QByteArray dictzipped(const QByteArray &data)
{
    DictzipWriter writer;
    writer.append(data, data);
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
    if (m_pendingSize > 0 || m_parts.empty())
        startChunk();
    // The header's place, kept with chunk sizes of 0 until all are known.
    const qint64 start = out.pos();
    std::vector<uint16_t> sizes(m_parts.size(), 0);
    out.write(dictzipHeader(sizes));
    unsigned long crc = crc32(0, nullptr, 0);
    for (size_t i = 0; i < m_parts.size(); ++i) {
        const Part part = taskResult(m_parts[i]);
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
    QByteArray trailer = deflated({}, Z_FINISH);
    putLe32(trailer, uint32_t(crc));
    putLe32(trailer, uint32_t(m_deflated)); // modulo 2^32, as gzip keeps it
    out.write(trailer);
    const qint64 end = out.pos();
    if (!out.seek(start) || out.write(dictzipHeader(sizes)) < 0 || !out.seek(end))
        throw std::runtime_error("cannot go back to the start of the dictzip file");
}
