#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>

#include <vector>

class QIODevice;

// Writes one JSON document to a device piece by piece, byte for byte in the
// form QJsonDocument::toJson(QJsonDocument::Indented) gives the same document,
// so that a document far larger than memory allows never has to be held whole.
// The members of an object must come in the order QJsonObject keeps them
// (keys sorted), as it would print them.
class JsonWriter
{
public:
    explicit JsonWriter(QIODevice &out);
    JsonWriter(const JsonWriter &) = delete;
    JsonWriter &operator=(const JsonWriter &) = delete;

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // Names the member whose value comes next.
    void key(QLatin1StringView name);
    void number(qint64 value);
    // A Windows-1251 text as a JSON string.
    void text(QByteArrayView cp1251);

    // After the outermost value: ends the document and hands what is left to
    // the device. False when the device refused some of it.
    bool finish();

private:
    void beforeValue();
    void open(char bracket);
    void close(char bracket);
    void indent(size_t depth);
    // Room for n more bytes in the buffer, handing it to the device when full.
    char *reserve(qsizetype n);
    void put(QByteArrayView bytes);
    void flush();

    QIODevice &m_out;
    std::vector<char> m_buffer; // a chunk, filled up to m_used
    qsizetype m_used = 0;
    // For every open object or array: whether it has a member yet.
    std::vector<bool> m_started;
    bool m_afterKey = false;
    bool m_failed = false;
};
