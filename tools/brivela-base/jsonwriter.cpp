#include "jsonwriter.h"

#include "text/cp1251.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>

#include <array>
#include <cstring>

namespace {

constexpr qsizetype kChunk = 256 * 1024;

// A character inside a JSON string: at most \uXXXX.
struct Escape {
    char bytes[6];
    uint8_t size;
};
constexpr qsizetype kMaxEscape = 6;

// Every Windows-1251 byte as it stands inside a JSON string, taken from Qt's
// own writer: a byte always decodes to the same one character, so a text
// written byte by byte from this table is what Qt writes for the whole text.
const std::array<Escape, 256> &escapes()
{
    static const std::array<Escape, 256> table = [] {
        std::array<Escape, 256> t {};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            // ["..."] around the escaped character.
            const QByteArray json
                = QJsonDocument(QJsonArray {fromCp1251(QByteArrayView(&byte, 1))}).toJson(QJsonDocument::Compact);
            const QByteArray escaped = json.mid(2, json.size() - 4);
            Q_ASSERT(escaped.size() <= kMaxEscape);
            t[size_t(b)].size = uint8_t(escaped.size());
            std::memcpy(t[size_t(b)].bytes, escaped.constData(), size_t(escaped.size()));
        }
        return t;
    }();
    return table;
}

} // namespace

JsonWriter::JsonWriter(QIODevice &out) : m_out(out), m_buffer(size_t(kChunk)) { }

char *JsonWriter::reserve(qsizetype n)
{
    if (m_used + n > qsizetype(m_buffer.size())) {
        flush();
        if (n > qsizetype(m_buffer.size()))
            m_buffer.resize(size_t(n));
    }
    char *at = m_buffer.data() + m_used;
    m_used += n;
    return at;
}

void JsonWriter::put(QByteArrayView bytes) { std::memcpy(reserve(bytes.size()), bytes.data(), size_t(bytes.size())); }

void JsonWriter::flush()
{
    m_failed = m_failed || m_out.write(m_buffer.data(), m_used) != m_used;
    m_used = 0;
}

void JsonWriter::indent(size_t depth)
{
    const qsizetype n = qsizetype(4 * depth);
    std::memset(reserve(n), ' ', size_t(n));
}

// Qt's indented form: a member or an element starts on its own line, indented
// four spaces a level; a value after its key follows on the key's line.
void JsonWriter::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_started.empty())
        return;
    if (m_started.back())
        put(",\n");
    m_started.back() = true;
    indent(m_started.size());
}

void JsonWriter::key(QLatin1StringView name)
{
    beforeValue();
    put("\"");
    put(QByteArrayView(name.data(), name.size()));
    put("\": ");
    m_afterKey = true;
}

void JsonWriter::open(char bracket)
{
    beforeValue();
    const char opening[] = {bracket, '\n'};
    put(QByteArrayView(opening, 2));
    m_started.push_back(false);
}

// Even an empty object or array closes on a line of its own.
void JsonWriter::close(char bracket)
{
    if (m_started.back())
        put("\n");
    m_started.pop_back();
    indent(m_started.size());
    put(QByteArrayView(&bracket, 1));
}

void JsonWriter::beginObject() { open('{'); }
void JsonWriter::endObject() { close('}'); }
void JsonWriter::beginArray() { open('['); }
void JsonWriter::endArray() { close(']'); }

void JsonWriter::number(qint64 value)
{
    beforeValue();
    put(QByteArray::number(value));
}

void JsonWriter::text(QByteArrayView cp1251)
{
    beforeValue();
    const auto &table = escapes();
    put("\"");
    // In pieces, so that a long text needs no more than a chunk of room.
    constexpr qsizetype kPiece = 4096;
    for (qsizetype from = 0; from < cp1251.size(); from += kPiece) {
        const QByteArrayView piece = cp1251.sliced(from, std::min(kPiece, cp1251.size() - from));
        char *at = reserve(piece.size() * kMaxEscape);
        char *const start = at;
        for (const char c : piece) {
            const Escape &e = table[uchar(c)];
            std::memcpy(at, e.bytes, kMaxEscape);
            at += e.size;
        }
        m_used -= piece.size() * kMaxEscape - (at - start);
    }
    put("\"");
}

bool JsonWriter::finish()
{
    put("\n");
    flush();
    return !m_failed;
}
