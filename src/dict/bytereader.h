#pragma once

#include "dict/littleendian.h"
#include "dict/loaderror.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// A read position over a payload held in memory. Every read is
// bounds-checked: reading past the end throws LoadError instead of yielding
// short data. Over a view the bytes must outlive the reader; over a QByteArray
// the reader shares it, and can hand it on to keep (keepSince).
class ByteReader
{
public:
    explicit ByteReader(QByteArrayView data) : m_data(data) { }
    explicit ByteReader(const QByteArray &data) : m_shared(data), m_data(m_shared) { }

    qsizetype pos() const { return m_pos; }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }

    uint8_t readByte()
    {
        need(1);
        return uint8_t(m_data[m_pos++]);
    }

    int32_t readInt32()
    {
        need(4);
        const int32_t value = littleendian::readInt32(m_data.data() + m_pos);
        m_pos += 4;
        return value;
    }

    // n bytes as they stand; n is checked against what remains.
    QByteArrayView readBytes(qsizetype n)
    {
        need(n);
        const QByteArrayView v = m_data.sliced(m_pos, n);
        m_pos += n;
        return v;
    }

    // A count or length read from the data: rejected when negative or when
    // `minBytesEach` times it cannot fit in what remains, before anything is
    // allocated for it.
    int32_t readCount(int minBytesEach)
    {
        const int32_t n = readInt32();
        if (n < 0)
            throw LoadError(LoadMessages::negativeLength());
        if (qint64(n) * minBytesEach > remaining())
            throw LoadError(LoadMessages::lengthTooLarge());
        return n;
    }

    // The bytes of a counted text, every one as stored.
    QByteArrayView readCountedBytes() { return readBytes(readCount(1)); }

    // Stored text as a string: it ends at the first zero byte.
    static QByteArray untilZero(QByteArrayView bytes)
    {
        const qsizetype nul = bytes.indexOf('\0');
        return (nul >= 0 ? bytes.first(nul) : bytes).toByteArray();
    }

    // Steps back over the byte just read (the dictionary grammar rereads the
    // terminator that ended a line).
    void stepBack()
    {
        Q_ASSERT(m_pos > 0);
        --m_pos;
    }

    // What is left to read, for a reader that walks it faster than byte by
    // byte and then skips what it has walked.
    QByteArrayView rest() const { return m_data.sliced(m_pos); }
    void skip(qsizetype n)
    {
        need(n);
        m_pos += n;
    }
    // The bytes read since position `from`.
    QByteArrayView readSince(qsizetype from) const { return m_data.sliced(from, m_pos - from); }

    // The bytes read since `from`, to keep: the shared array itself (they
    // start at `offset` in it) when the reader has one, else a copy of them.
    struct Kept {
        QByteArray bytes;
        qsizetype offset = 0;
    };
    Kept keepSince(qsizetype from) const
    {
        if (!m_shared.isNull())
            return {m_shared, from};
        return {readSince(from).toByteArray(), 0};
    }

private:
    void need(qsizetype n) const
    {
        if (n < 0 || n > remaining())
            throw LoadError(LoadMessages::truncated());
    }

    QByteArray m_shared; // declared first: m_data may view it
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};
