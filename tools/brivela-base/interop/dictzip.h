#pragma once

#include <QByteArray>
#include <QFuture>

class QIODevice;

#include <vector>

// The dictzip form of a file (.dict.dz), read by dictd, sdcv and every
// StarDict reader: gzip whose deflate stream is flushed every chunk, with the
// chunks' compressed sizes in a "RA" extra field so that a reader inflates
// only the chunk it needs. Written here with zlib so that the bytes are the
// same on every machine: the header's time is 0 and its system byte fixed.
QByteArray dictzipped(const QByteArray &data);

// The same, written as the text comes: each chunk is deflated on a thread of
// its own as soon as it is full, while the caller goes on appending.
class DictzipWriter
{
public:
    DictzipWriter() = default;
    ~DictzipWriter();
    DictzipWriter(const DictzipWriter &) = delete;
    DictzipWriter &operator=(const DictzipWriter &) = delete;

    // Appends a copy of `text`.
    void append(QByteArrayView text);
    // Appends `text`, which lies within `owner`: the writer keeps `owner`
    // (shared, not copied) until the chunks that hold the text are deflated.
    void append(QByteArrayView text, const QByteArray &owner);
    // How much text has been appended: the offset of the next piece.
    qint64 size() const { return m_deflated + m_pendingSize; }
    // Writes the whole .dict.dz to `out`, each chunk as soon as its thread
    // has deflated it, then goes back to fill in the header: the chunks'
    // sizes come first in the file and are known last. `out` must be open
    // for writing and able to seek back. Throws when the text does not fit
    // the format.
    void finish(QIODevice &out);
    // The same in memory.
    QByteArray finish();

    // What a deflater gives back for a chunk.
    struct Part {
        QByteArray deflated;
        unsigned long crc; // of the chunk's text
        qsizetype size; // of the chunk's text
    };
    // A piece of a chunk's text: `size` bytes at `begin` in `owner`.
    struct Piece {
        QByteArray owner;
        qsizetype begin;
        qsizetype size;
    };

private:
    void startChunk();

    std::vector<Piece> m_pending; // the text of the chunk being filled
    qsizetype m_pendingSize = 0;
    qint64 m_deflated = 0; // the text handed to the deflaters
    std::vector<QFuture<Part>> m_parts;
};

// The uncompressed size dictzip gives each chunk: small enough that a chunk
// that does not compress still fits the extra field's 16-bit sizes.
inline constexpr int DictzipChunk = 58315;
