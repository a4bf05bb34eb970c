// The streaming JSON writer against the document Qt itself writes.
#include "jsonwriter.h"

#include "text/cp1251.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Writes a parsed value through the writer, member by member.
void write(JsonWriter &json, const QJsonValue &value)
{
    // Objects and arrays recurse, strings pass through toCp1251 before text(), and every other
    // type is written as an integer. The documents below hold only objects, arrays, strings and
    // integers, so booleans, nulls and fractions never reach the default branch.
    switch (value.type()) {
    case QJsonValue::Object: {
        json.beginObject();
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Keys are converted with toLatin1, which is enough for the ASCII keys that every row
            // here uses.
            const QByteArray key = it.key().toLatin1();
            json.key(QLatin1StringView(key));
            write(json, it.value());
        }
        json.endObject();
        break;
    }
    case QJsonValue::Array:
        json.beginArray();
        for (const QJsonValue &element : value.toArray())
            write(json, element);
        json.endArray();
        break;
    case QJsonValue::String:
        json.text(toCp1251(value.toString()));
        break;
    default:
        json.number(value.toInteger());
        break;
    }
}

// Lets a row be built from a QJsonObject, so text with non-ASCII or generated characters comes out
// of Qt's own compact writer instead of being escaped by hand.
QByteArray compact(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

} // namespace

class TestJsonWriter : public QObject
{
    Q_OBJECT

private slots:
    void writesWhatQtWrites_data()
    {
        QTest::addColumn<QByteArray>("document");

        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("empty array") << QByteArray("[]");
        QTest::newRow("empty containers nested")
            << QByteArray("{\"a\":[],\"b\":{},\"c\":[[],{},[[]]],\"d\":{\"e\":{\"f\":[]}}}");
        // Covers both ends of a 32-bit int and 4294967296, one past the 32-bit unsigned range,
        // which toInteger must carry as a 64-bit value.
        QTest::newRow("numbers") << QByteArray("{\"n\":[0,-1,7,2147483647,-2147483648,4294967296]}");
        QTest::newRow("deep nesting") << QByteArray("[[[[{\"x\":[1,[2,{\"y\":\"z\"}]]}]]]]");
        QTest::newRow("escapes") << QByteArray(
            "{\"s\":[\"quote \\\" backslash \\\\ slash / tab \\t cr \\r lf \\n nul \\u0000 bell \\u0007\"]}");
        QTest::newRow("Cyrillic and typography") << compact({{"s", QString::fromUtf8("Хакер — «юзер» №1 €")}});
        QByteArray every;
        for (int b = 0; b < 256; ++b)
            every += char(b);
        QTest::newRow("every Windows-1251 byte") << compact({{"s", fromCp1251(every)}});
        // Longer than the writer's chunk, and each character escaped to six bytes.
        QTest::newRow("one long escaped text")
            << compact({{"long", QString(300 * 1024, QChar(u'\x01'))}, {"z", QJsonArray {1}}});
    }

    void writesWhatQtWrites()
    {
        QFETCH(QByteArray, document);
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(document, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);

        QBuffer out;
        out.open(QIODevice::WriteOnly);
        JsonWriter json(out);
        // The root is an object or an array, and write() replays it member by member in Qt's own
        // order. The writer's indented output must therefore equal Qt's Indented form byte for
        // byte, including the UTF-8 that Qt emits for text the writer received as Windows-1251.
        write(json, parsed.isObject() ? QJsonValue(parsed.object()) : QJsonValue(parsed.array()));
        QVERIFY(json.finish());
        QCOMPARE(out.data(), parsed.toJson(QJsonDocument::Indented));
    }

    void reportsARefusingDevice()
    {
        // A buffer opened read-only accepts no writes. finish() must therefore return false even
        // though every call before it was well formed.
        QBuffer readOnly;
        readOnly.open(QIODevice::ReadOnly);
        JsonWriter json(readOnly);
        json.beginArray();
        json.number(1);
        json.endArray();
        QVERIFY(!json.finish());
    }
};

QTEST_GUILESS_MAIN(TestJsonWriter)
#include "tst_jsonwriter.moc"
