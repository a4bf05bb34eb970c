// brivela-base check and dump, run as a user would run them.
#include "processrunner.h"
#include "wordbasebuilder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace testbase;

namespace {

// Runs the tool built at the path BRIVELA_TOOL with the given arguments, an empty third argument
// and a limit of 30000.
ProcessRun tool(const QStringList &args) { return runProcess(QStringLiteral(BRIVELA_TOOL), args, {}, 30000); }

// The file is always named brivela.dat, and the damaged-file message below names it; a failed open
// is ignored and the path is still returned.
QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("brivela.dat"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

} // namespace

class TestToolRead : public QObject
{
    Q_OBJECT

private slots:
    void checkPrintsTheSummary()
    {
        QTemporaryDir dir;
        const ProcessRun r = tool({"check", writeFile(dir, Payload().file())});
        QCOMPARE(r.exitCode, 0);
        // The default payload yields edition 7, one word and two anecdotes, printed as one line to
        // standard output.
        QCOMPARE(r.out, QByteArray("7 edition, 1 words, 2 anecdotes\n"));
    }

    void checkRefusesDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QByteArray flipped = Payload().file();
        // Flips the lowest bit of one byte, which must be enough for check to call the file
        // damaged.
        flipped[10] = char(flipped[10] ^ 1);
        QTest::newRow("damaged") << flipped << QStringLiteral("Файл brivela.dat поврежден");
        Payload v2;
        v2.version = 2;
        QTest::newRow("newer format") << v2.file()
                                      << QStringLiteral(
                                             "Исполняемый файл устарел. Необходимо скачать новую версию программы.");
    }

    void checkRefusesDamagedFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const ProcessRun r = tool({"check", writeFile(dir, file)});
        // A refused file gives exit code 1, nothing on standard output and only the message on
        // standard error.
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(QString::fromUtf8(r.err).trimmed(), message);
    }

    void dumpPrintsEverything()
    {
        Payload p;
        // A justified line: text, space, a link whose text holds a NUL, an indent.
        p.dictionary = section({QByteArray("\x02"
                                           "ab ~\x05\0\0\0x\0y~\t\0",
                                           15)},
                               {{0, "\xD5|\xE0\xEA"}, {0, "q"}});
        // The acronym text is Windows-1251 with a CRLF break, read back as two entries, "АБ\tb"
        // and "c".
        p.acronyms = "\xC0\xC1\tb\r\nc";
        QTemporaryDir dir;
        const ProcessRun r = tool({"dump", writeFile(dir, p.file())});
        QCOMPARE(r.exitCode, 0);
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(o.value("version").toInt(), 1);
        QCOMPARE(o.value("edition").toInt(), 7);
        const QJsonObject line = o.value("descriptions")[0]["lines"][0].toObject();
        QCOMPARE(line.value("justify").toInt(), 2);
        const QJsonArray elements = line.value("elements").toArray();
        QCOMPARE(elements.size(), 4);
        QCOMPARE(elements[0]["type"].toString(), QStringLiteral("text"));
        QCOMPARE(elements[0]["text"].toString(), QStringLiteral("ab"));
        QCOMPARE(elements[1]["type"].toString(), QStringLiteral("space"));
        QCOMPARE(elements[2]["type"].toString(), QStringLiteral("link"));
        QCOMPARE(elements[2]["word_id"].toInt(), 5);
        QCOMPARE(elements[2]["text"].toString(), QString::fromUtf8("x\0y", 3));
        QCOMPARE(elements[3]["type"].toString(), QStringLiteral("indent"));
        const QJsonArray synonyms = o.value("descriptions")[0]["synonyms"].toArray();
        QCOMPARE(synonyms.size(), 2);
        // Headword "q" falls in the '@' bucket and so comes before "Х|ак" in the synonyms.
        QCOMPARE(synonyms[0]["word_id"].toInt(), 1); // the '@' bucket comes first
        QCOMPARE(synonyms[1]["text"].toString(), QStringLiteral("Хак"));
        const QJsonArray words = o.value("words").toArray();
        QCOMPARE(words[0]["caption"].toString(), QStringLiteral("Х|ак"));
        QCOMPARE(words[0]["letter"].toInt(), 0xD5);
        QCOMPARE(words[1]["desc_index"].toInt(), 0);
        QCOMPARE(o.value("tabs").toArray(), (QJsonArray {"@", "Х"}));
        QCOMPARE(o.value("acronyms").toArray(), (QJsonArray {"АБ\tb", "c"}));
        QCOMPARE(o.value("anecdotes").toArray(), (QJsonArray {"one", "two"}));
        QCOMPARE(o.value("banners")[0]["image_size"].toInt(), int(tinyGif().size()));
        QCOMPARE(o.value("banners")[0]["link"].toString(), QStringLiteral("https://brivela.example/"));
        QCOMPARE(o.value("refused_words").toArray(), (QJsonArray {"bad"}));
        // These keys must be present as arrays even when the payload gives them nothing.
        for (const char *key : {"users", "extensions", "smileys"})
            QVERIFY(o.value(key).isArray());
    }

    // dump writes its document as it goes; what it writes must be exactly what
    // Qt writes for the same document, so that parsing it and writing it again
    // with Qt gives the same bytes: key order, indentation, empty arrays, escapes.
    void dumpIsQtsIndentedForm_data()
    {
        QTest::addColumn<QByteArray>("file");
        Payload rich;
        // The second description is one empty line with no headword, so it is both empty and
        // unused.
        rich.dictionary = section({QByteArray("\x02"
                                              "ab ~\x05\0\0\0x\0y~\t\0",
                                              15),
                                   QByteArray("\0\0", 2)},
                                  {{0, "\xD5|\xE0\xEA"}, {0, "q"}});
        QTest::newRow("links, indents, an empty line, an unused description") << rich.file();
        QTest::newRow("nothing at all") << Payload::empty().file();
        Payload escapes;
        // Eighteen bytes of text with a quote, a backslash, DEL, control bytes, a CR and a slash,
        // each of which the JSON writer must escape exactly as Qt does.
        escapes.dictionary = section({QByteArray("\x01"
                                                 "say \"hi\" \\ \x7f\x01\x1f\r/\0",
                                                 18)},
                                     {{0, "\"\\"}});
        // The acronyms start with 0x98, the byte the codec test leaves out as unassigned.
        escapes.acronyms = "\x98\xAD\tb\r\n\"c\"";
        escapes.banners = {Banner {tinyGif(), "\"hint\"", "a\\b"}};
        QTest::newRow("texts that need escapes") << escapes.file();
        QTest::newRow("a Cyrillic base with every guide") << samplePayload().file();
    }

    void dumpIsQtsIndentedForm()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const ProcessRun r = tool({"dump", writeFile(dir, file)});
        QCOMPARE(r.exitCode, 0);
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(r.out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Twelve top-level keys are expected in every row, the empty payload included.
        QCOMPARE(parsed.object().size(), 12);
        // The raw output must equal byte for byte Qt's indented serialisation of what it parsed
        // to.
        QCOMPARE(r.out, parsed.toJson(QJsonDocument::Indented));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no command") << QStringList {};
        QTest::newRow("unknown command") << QStringList {"frobnicate"};
        QTest::newRow("check without file") << QStringList {"check"};
        QTest::newRow("dump with two files") << QStringList {"dump", "a", "b"};
    }

    void usageErrors()
    {
        QFETCH(QStringList, args);
        const ProcessRun r = tool(args);
        // Usage mistakes give exit code 2, apart from the 1 of a refused file, and must explain
        // themselves on standard error.
        QCOMPARE(r.exitCode, 2);
        QVERIFY(!r.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestToolRead)
#include "tst_tool_read.moc"
