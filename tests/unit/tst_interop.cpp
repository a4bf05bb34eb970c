// The StarDict and dictd exports: how names and texts are escaped for each
// format, the orders their readers search in, and the bundled word base read
// back by the real readers: sdcv, and a private dictd on loopback asked by dict.
#include "dict/dictionary.h"
#include "interop/cardtext.h"
#include "interop/dictdexport.h"
#include "interop/dictzip.h"
#include "interop/stardictexport.h"
#include "interop/tasks.h"
#include "processrunner.h"
#include "text/cp1251.h"
#include "wordbase/wordbase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QThread>

#include <atomic>
#include <map>

namespace {

const QString kTool = QStringLiteral(BRIVELA_BASE_EXE);
const QString kBundled = QStringLiteral(BRIVELA_BUNDLED_DAT);

// Every card of a word base that has a name to look it up by: its headwords
// and its text as plain lines, the reference both readers are held to.
struct Card {
    std::vector<CardHeadword> headwords;
    QString plain;
    QString dictd;
};

std::vector<Card> cardsOf(const TDictionary &dictionary)
{
    const CardWalk walk(dictionary);
    std::vector<Card> cards;
    for (int32_t d = 0; d < dictionary.DescCount(); ++d) {
        Card card {walk.headwords(d), {}, {}};
        if (card.headwords.empty())
            continue;
        card.plain = QString::fromUtf8(cardText(walk, d, card.headwords, plainFormat()));
        card.dictd = QString::fromUtf8(cardText(walk, d, card.headwords, dictdFormat()));
        cards.push_back(std::move(card));
    }
    return cards;
}

// Lines without the blanks at their ends, which HTML and dict's indent do not keep.
QString trimmedLines(const QString &text)
{
    QStringList lines = text.trimmed().split(u'\n');
    for (QString &line : lines)
        line = line.trimmed();
    return lines.join(u'\n');
}

QString yoToYe(QString name) { return name.replace(u'ё', u'е').replace(u'Ё', u'Е'); }

// A run of text, or a link when `target` is given, as a format writes it from Windows-1251.
QString written(const CardFormat &format, const QString &text, const QString &target = QString())
{
    QByteArray out = "kept:"; // what is already there stays
    {
        ByteWriter writer(out);
        if (target.isNull())
            format.text(writer, toCp1251(text));
        else
            format.link(writer, toCp1251(text), toCp1251(target));
    }
    return out.startsWith("kept:") ? QString::fromUtf8(out.sliced(5)) : QStringLiteral("<lost what was there>");
}

// A port of 127.0.0.1 that nothing listens on at the moment asked.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

class TestInterop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void escaping_data();
    void escaping();
    void exportCommands_data();
    void exportCommands();
    void keptBlanks_data();
    void keptBlanks();
    void dictzipAppendedInPieces();
    void byteWriterAppends();
    void stretchesEndWithTheirWalk_data();
    void stretchesEndWithTheirWalk();
    void starDictOrder_data();
    void starDictOrder();
    void starDictIndexesInOrder();
    void dictdNumbers_data();
    void dictdNumbers();
    void sameBytesInEveryLocale();
    void dictzipChecksTheArchives();
    void sdcvFindsEveryHeadword();
    void dictdServesEveryHeadword();

private:
    QTemporaryDir m_dir;
    QString m_starDict;
    QString m_dictd;
    std::vector<Card> m_cards;
};

void TestInterop::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // dictd started by root serves as an unprivileged user, which must reach the files.
    QVERIFY(QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ReadOther | QFile::ExeOther
                                                    | QFile::ReadGroup | QFile::ExeGroup));
    m_starDict = m_dir.filePath(QStringLiteral("stardict"));
    m_dictd = m_dir.filePath(QStringLiteral("dictd"));
    for (const auto &[command, dir] : {std::pair {QStringLiteral("export-stardict"), m_starDict},
                                       std::pair {QStringLiteral("export-dictd"), m_dictd}}) {
        const ProcessRun run = runProcess(kTool, {command, kBundled, QStringLiteral("-o"), dir});
        QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
        // What the format cannot hold is named, as export-dsl names it.
        QVERIFY2(run.err.contains("anecdotes") && run.err.contains("left out"), run.err.constData());
    }
    const WordBase base = readWordBase(kBundled);
    m_cards = cardsOf(base.FDictionary);
    QVERIFY(!m_cards.empty());
}

// Each character a format gives a meaning to, in a headword and in a text.
void TestInterop::escaping_data()
{
    QTest::addColumn<QString>("caption"); // a headword's caption, UTF-8 here, '|' a stress mark
    QTest::addColumn<QString>("text"); // a run of a description's text
    QTest::addColumn<QString>("name"); // the name both indexes hold
    QTest::addColumn<QString>("dictdKey"); // the key dictd searches
    QTest::addColumn<QString>("starDictText");
    QTest::addColumn<QString>("starDictLink"); // a link to the headword, showing `text`
    QTest::addColumn<QString>("dictdText");
    QTest::addColumn<QString>("dictdLink");

    QTest::newRow("tab") << "Таб\tуляция"
                         << "a\tb"
                         << "Таб уляция"
                         << "таб уляция"
                         << "a b"
                         << "<a href=\"bword://Таб%20уляция\">a b</a>"
                         << "a b"
                         << "a b ({Таб уляция})";
    QTest::newRow("newline") << "Пере\nвод"
                             << "a\nb"
                             << "Пере вод"
                             << "пере вод"
                             << "a b"
                             << "<a href=\"bword://Пере%20вод\">a b</a>"
                             << "a b"
                             << "a b ({Пере вод})";
    QTest::newRow("brace") << "{Скобка}"
                           << "{x}"
                           << "{Скобка}"
                           << "скобка"
                           << "{x}"
                           << "<a href=\"bword://%7BСкобка%7D\">{x}</a>"
                           << "(x)"
                           << "(x) ({(Скобка)})";
    QTest::newRow("less than") << "<Тег>"
                               << "<b>"
                               << "<Тег>"
                               << "тег"
                               << "&lt;b&gt;"
                               << "<a href=\"bword://%3CТег%3E\">&lt;b&gt;</a>"
                               << "<b>"
                               << "<b> ({<Тег>})";
    QTest::newRow("ampersand") << "R&D"
                               << "R&D"
                               << "R&D"
                               << "rd"
                               << "R&amp;D"
                               << "<a href=\"bword://R%26D\">R&amp;D</a>"
                               << "R&D"
                               << "{R&D}";
    QTest::newRow("slash") << "TCP/IP"
                           << "TCP/IP"
                           << "TCP/IP"
                           << "tcpip"
                           << "TCP/IP"
                           << "<a href=\"bword://TCP%2FIP\">TCP/IP</a>"
                           << "TCP/IP"
                           << "{TCP/IP}";
    QTest::newRow("blanks around a link naming its headword") << "Ре|бут"
                                                              << "\u00A0ребут\t"
                                                              << "Ребут"
                                                              << "ребут"
                                                              << "\u00A0ребут "
                                                              << "<a href=\"bword://Ребут\">\u00A0ребут </a>"
                                                              << "\u00A0ребут "
                                                              << "{\u00A0ребут }";
    QTest::newRow("a link of blanks only") << "Пробел"
                                           << "\x01"
                                           << "Пробел"
                                           << "пробел"
                                           << " "
                                           << "<a href=\"bword://Пробел\"> </a>"
                                           << " "
                                           << " ";
    QTest::newRow("a run of thousands of characters")
        << "Длинно" << QStringLiteral("ё&").repeated(3000) << "Длинно"
        << "длинно" << QStringLiteral("ё&amp;").repeated(3000)
        << "<a href=\"bword://Длинно\">" + QStringLiteral("ё&amp;").repeated(3000) + "</a>"
        << QStringLiteral("ё&").repeated(3000) << QStringLiteral("ё&").repeated(3000) + " ({Длинно})";
    QTest::newRow("stress and yo") << "Ёл|ка"
                                   << "ёлка"
                                   << "Ёлка"
                                   << "ёлка"
                                   << "ёлка"
                                   << "<a href=\"bword://Ёлка\">ёлка</a>"
                                   << "ёлка"
                                   << "{ёлка}";
}

void TestInterop::escaping()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, dictdKey);
    QFETCH(QString, starDictText);
    QFETCH(QString, starDictLink);
    QFETCH(QString, dictdText);
    QFETCH(QString, dictdLink);

    const TDictWord word(0, 0, toCp1251(caption));
    QCOMPARE(headwordName(word), name);
    QCOMPARE(::dictdKey(name), dictdKey);
    QCOMPARE(::starDictText(text), starDictText);
    QCOMPARE(::starDictLink(text, name), starDictLink);
    QCOMPARE(::dictdText(text), dictdText);
    QCOMPARE(::dictdLink(text, name), dictdLink);
    // The exports write the same straight from Windows-1251, byte by byte; a
    // link to no headword is its text alone.
    QCOMPARE(written(starDictFormat(), text), starDictText);
    QCOMPARE(written(starDictFormat(), text, name), starDictLink);
    QCOMPARE(written(starDictFormat(), text, QStringLiteral("")), starDictText);
    QCOMPARE(written(dictdFormat(), text), dictdText);
    QCOMPARE(written(dictdFormat(), text, name), dictdLink);
    QCOMPARE(written(dictdFormat(), text, QStringLiteral("")), dictdText);
}

// The three export commands share their opening and their end: the usage,
// a base that does not load, an output that cannot be written, and a run
// that writes and names what it left out.
void TestInterop::exportCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("args"); // after the command; BASE is the bundled base
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err"); // a part of standard error
    QTest::addColumn<QString>("written"); // a file there afterwards, if any
    for (const QString &command :
         {QStringLiteral("export-stardict"), QStringLiteral("export-dictd"), QStringLiteral("export-dsl")}) {
        const QString file = command == u"export-dsl" ? QStringLiteral("out") : QStringLiteral("out/brivela.dict.dz");
        const QByteArray row = command.toUtf8() + ": ";
        QTest::newRow(row + "no output") << command << QStringList {"BASE"} << 2 << "Usage: brivela-base " + command
                                         << QString();
        QTest::newRow(row + "a base that is not there")
            << command << QStringList {"missing.dat", "-o", "out"} << 1 << "missing.dat: " << QString();
        QTest::newRow(row + "an output under a file")
            << command << QStringList {"BASE", "-o", "blocker/out"} << 1 << "blocker/out" << QString();
        QTest::newRow(row + "written") << command << QStringList {"BASE", "-o", "out"} << 0 << "anecdotes" << file;
    }
}

void TestInterop::exportCommands()
{
    QFETCH(QString, command);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    args.replaceInStrings(QStringLiteral("BASE"), kBundled);
    const ProcessRun run = runProcess(kTool, QStringList {command} + args, {}, 60000, dir.path());
    QVERIFY(run.finished);
    QVERIFY2(QString::fromUtf8(run.err).contains(err), run.err.constData());
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out.contains("exported into"), exitCode == 0);
    if (!written.isEmpty())
        QVERIFY(QFileInfo(dir.filePath(written)).size() > 0);
}

// Blanks of a StarDict article that HTML would fold into one.
void TestInterop::keptBlanks_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<QByteArray>("kept");
    QTest::newRow("single blanks stay") << QByteArray("a b<br>c <a href=x>d</a> e") << qsizetype(0)
                                        << QByteArray("a b<br>c <a href=x>d</a> e");
    QTest::newRow("two blanks") << QByteArray("a  b") << qsizetype(0) << QByteArray("a &#160;b");
    QTest::newRow("three blanks") << QByteArray("a   b") << qsizetype(0) << QByteArray("a &#160; b");
    QTest::newRow("a blank opening a line") << QByteArray("a<br> b") << qsizetype(0) << QByteArray("a<br>&#160;b");
    QTest::newRow("two blanks opening a line")
        << QByteArray("a<br>  b") << qsizetype(0) << QByteArray("a<br>&#160;&#160;b");
    QTest::newRow("a blank at the end") << QByteArray("a<br> ") << qsizetype(0) << QByteArray("a<br>&#160;");
    QTest::newRow("only from the article on")
        << QByteArray("x  y<br>a  b") << qsizetype(8) << QByteArray("x  y<br>a &#160;b");
}

void TestInterop::keptBlanks()
{
    QFETCH(QByteArray, html);
    QFETCH(qsizetype, from);
    QFETCH(QByteArray, kept);
    keepBlanks(html, from);
    QCOMPARE(html, kept);
}

void TestInterop::stretchesEndWithTheirWalk_data()
{
    QTest::addColumn<bool>("makeThrows"); // or the taker, at the first stretch
    QTest::newRow("a stretch's maker throws") << true;
    QTest::newRow("the taker throws") << false;
}

// A walk given up on returns only when no thread still makes a stretch: the
// makers read what the caller frees once the walk is over.
void TestInterop::stretchesEndWithTheirWalk()
{
    QFETCH(bool, makeThrows);
    const auto made = std::make_shared<std::atomic<int>>(0);
    bool thrown = false;
    try {
        inStretches(
            64, 1,
            [made, makeThrows](int32_t first, int32_t) {
                if (makeThrows && first == 0)
                    throw std::runtime_error("given up");
                QThread::msleep(2);
                return ++*made;
            },
            [](int32_t, int) { throw std::runtime_error("given up"); });
    } catch (const std::runtime_error &) {
        thrown = true;
    }
    QVERIFY(thrown);
    const int atReturn = *made;
    QThread::msleep(50);
    QCOMPARE(int(*made), atReturn);
}

// Pieces written through writers one after another, each on what the last
// left (with room to spare or none, runs longer than a slice), give the
// array the pieces make, and nothing past them.
void TestInterop::byteWriterAppends()
{
    QByteArray out = "kept";
    QByteArray expected = out;
    out.reserve(100); // room the first writer finds already there
    const CardFormat &plain = plainFormat();
    int n = 0;
    for (const qsizetype piece : {0, 1, 95, 4096, 4097, 70000, 3}) {
        ByteWriter writer(out);
        const QByteArray text(piece, char('a' + n++ % 26));
        writer.append(text);
        plain.text(writer, text);
        expected += text + text;
    }
    QCOMPARE(out.size(), expected.size());
    QVERIFY(out == expected);
}

// Text appended in pieces that cross the chunks' ends (one larger than two
// chunks) gives the bytes of the text appended whole, copied or kept in the
// arrays it lies in, and gzip reads the text back.
void TestInterop::dictzipAppendedInPieces()
{
    const qsizetype pieces[] = {1000, DictzipChunk - 1000, 1, 70000, 3 * DictzipChunk + 17, 5};
    QByteArray text;
    DictzipWriter writer;
    for (const qsizetype piece : pieces) {
        const qsizetype offset = writer.size();
        QCOMPARE(offset, text.size());
        QByteArray bytes(piece, Qt::Uninitialized);
        for (qsizetype i = 0; i < piece; ++i)
            bytes[i] = "ab \xD0\xB0\n"[(offset + i) * 7 % 6 + (offset + i) / 1000 % 2];
        writer.append(bytes);
        text += bytes;
    }
    const QByteArray dz = writer.finish();
    QCOMPARE(dz, dictzipped(text));

    // Kept rather than copied: each piece in two halves from one of two
    // texts in one array, by turns, so that a half goes on where the last
    // one ends only within a text.
    QByteArray reversed = text;
    std::reverse(reversed.begin(), reversed.end());
    const QByteArray owner = text + reversed;
    QByteArray keptText;
    DictzipWriter kept;
    qsizetype at = 0;
    for (size_t k = 0; k < std::size(pieces); ++k) {
        const QByteArrayView piece = QByteArrayView(owner).sliced(qsizetype(k % 2) * text.size() + at, pieces[k]);
        for (const QByteArrayView half : {piece.first(piece.size() / 2), piece.sliced(piece.size() / 2)}) {
            kept.append(half, owner);
            keptText += half;
        }
        at += pieces[k];
    }
    QCOMPARE(kept.size(), keptText.size());
    QCOMPARE(kept.finish(), dictzipped(keptText));

    const QString file = m_dir.filePath(QStringLiteral("in-place.dict.dz"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(dz) == dz.size());
    out.close();
    const ProcessRun check = runProcess(QStringLiteral("dictzip"), {QStringLiteral("-t"), file});
    QVERIFY2(check.finished && check.exitCode == 0, check.err.constData());
    const ProcessRun read = runProcess(QStringLiteral("gzip"), {QStringLiteral("-dc"), file});
    QVERIFY2(read.finished && read.exitCode == 0, read.err.constData());
    QVERIFY(read.out == text);
}

void TestInterop::starDictOrder_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("less");
    QTest::newRow("ASCII letters without case") << QByteArray("apple") << QByteArray("Banana") << true;
    QTest::newRow("then by bytes") << QByteArray("Apple") << QByteArray("apple") << true;
    QTest::newRow("equal is not less") << QByteArray("apple") << QByteArray("apple") << false;
    QTest::newRow("underscore before a capital") << QByteArray("_") << QByteArray("A") << true;
    QTest::newRow("a prefix first") << QByteArray("ab") << QByteArray("abc") << true;
    QTest::newRow("Cyrillic by bytes") << QByteArray("Я") << QByteArray("а") << true;
    QTest::newRow("beyond ASCII after it") << QByteArray("z") << QByteArray("а") << true;
}

void TestInterop::starDictOrder()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, less);
    QCOMPARE(starDictLess(a, b), less);
}

// The bundled base's .idx and .syn come in the order starDictLess gives, the
// order the readers' binary search assumes.
void TestInterop::starDictIndexesInOrder()
{
    for (const auto &[file, dataBytes] :
         {std::pair {QStringLiteral("brivela.idx"), 8}, std::pair {QStringLiteral("brivela.syn"), 4}}) {
        QFile in(QDir(m_starDict).filePath(file));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        QByteArrayView previous;
        int words = 0;
        for (qsizetype at = 0; at < bytes.size(); ++words) {
            const qsizetype end = bytes.indexOf('\0', at);
            QVERIFY(end >= 0 && end + dataBytes <= bytes.size());
            const QByteArrayView word = QByteArrayView(bytes).sliced(at, end - at);
            QVERIFY2(words == 0 || !starDictLess(word, previous), word.toByteArray().constData());
            previous = word;
            at = end + 1 + dataBytes;
        }
        QVERIFY(words > 100);
    }
}

void TestInterop::dictdNumbers_data()
{
    QTest::addColumn<quint64>("value");
    QTest::addColumn<QByteArray>("digits");
    QTest::newRow("zero") << quint64(0) << QByteArray("A");
    QTest::newRow("last digit") << quint64(63) << QByteArray("/");
    QTest::newRow("two digits") << quint64(64) << QByteArray("BA");
    QTest::newRow("large") << quint64(0xFFFFFFFF) << QByteArray("D/////");
}

void TestInterop::dictdNumbers()
{
    QFETCH(quint64, value);
    QFETCH(QByteArray, digits);
    QCOMPARE(dictdNumber(value), digits);
}

// No time, no locale, no machine in the files: another locale and time zone give the same bytes.
void TestInterop::sameBytesInEveryLocale()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("Pacific/Kiritimati"));
    for (const auto &[command, dir] : {std::pair {QStringLiteral("export-stardict"), m_starDict},
                                       std::pair {QStringLiteral("export-dictd"), m_dictd}}) {
        const QString again = dir + QStringLiteral("-again");
        const ProcessRun run = runProcess(kTool, {command, kBundled, QStringLiteral("-o"), again}, env);
        QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
        const QStringList files = QDir(dir).entryList(QDir::Files);
        QCOMPARE(QDir(again).entryList(QDir::Files), files);
        for (const QString &file : files) {
            QFile first(QDir(dir).filePath(file));
            QFile second(QDir(again).filePath(file));
            QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
            QVERIFY2(first.readAll() == second.readAll(), qPrintable(file));
        }
    }
}

// dictzip itself accepts both .dict.dz files: its chunk table, the deflate
// stream and the checksum of the whole text.
void TestInterop::dictzipChecksTheArchives()
{
    for (const QString &dir : {m_starDict, m_dictd}) {
        const QString file = QDir(dir).filePath(QStringLiteral("brivela.dict.dz"));
        const ProcessRun run = runProcess(QStringLiteral("dictzip"), {QStringLiteral("-t"), file});
        QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
        const ProcessRun list = runProcess(QStringLiteral("dictzip"), {QStringLiteral("-l"), file});
        QVERIFY2(list.out.contains("dzip"), list.out.constData()); // a dictzip file, not plain gzip
    }
}

// sdcv finds every headword, and the е-spelling of each with ё, through the
// .idx or the .syn, and the article reads as the card's text.
void TestInterop::sdcvFindsEveryHeadword()
{
    QStringList names;
    std::map<QString, std::vector<const Card *>> cardsByName;
    for (const Card &card : m_cards) {
        for (const CardHeadword &h : card.headwords) {
            for (const QString &name : {h.name, yoToYe(h.name)}) {
                if (!cardsByName.count(name))
                    names += name;
                cardsByName[name].push_back(&card);
            }
        }
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir.path()); // sdcv keeps a cache under it
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    const ProcessRun run = runProcess(QStringLiteral("sdcv"),
                                      QStringList {"-n", "-x", "-e", "-j", "--data-dir", m_starDict} + names, env);
    QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
    const QList<QByteArray> answers = run.out.trimmed().split('\n');
    QCOMPARE(answers.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QJsonArray found = QJsonDocument::fromJson(answers[i]).array();
        QVERIFY2(!found.isEmpty(), qPrintable(QStringLiteral("sdcv does not find ") + names[i]));
        QStringList articles;
        for (const QJsonValue &entry : found)
            articles += trimmedLines(
                QTextDocumentFragment::fromHtml(entry.toObject().value(QStringLiteral("definition")).toString())
                    .toPlainText());
        bool matches = false;
        for (const Card *card : cardsByName[names[i]])
            matches = matches || articles.contains(trimmedLines(card->plain));
        if (!matches)
            QFAIL(qPrintable(QStringLiteral("sdcv's article for %1 is not its card's text:\n%2\n---\n%3")
                                 .arg(names[i], articles.join(u'\n'), cardsByName[names[i]].front()->plain)));
    }
}

// A dictd of the test's own, on a free port of 127.0.0.1, serves the export:
// DEFINE answers every headword with its card, MATCH works by exact, prefix and lev.
void TestInterop::dictdServesEveryHeadword()
{
    const QString config = m_dir.filePath(QStringLiteral("dictd.conf"));
    {
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("database brivela {\n  data \"%1/brivela.dict.dz\"\n  index \"%1/brivela.index\"\n}\n")
                .arg(m_dictd)
                .toUtf8());
    }
    std::unique_ptr<QProcess> dictd;
    QString port;
    // A port found free can be taken before dictd binds it: then try another.
    for (int attempt = 0; attempt < 5 && !dictd; ++attempt) {
        port = QString::number(freePort());
        // In the foreground dictd copies its log to standard output: into a
        // file, since a pipe nobody reads would stop it once full.
        dictd = std::make_unique<QProcess>();
        dictd->setStandardOutputFile(m_dir.filePath(QStringLiteral("dictd.log")));
        dictd->setStandardErrorFile(m_dir.filePath(QStringLiteral("dictd.log")), QIODevice::Append);
        dictd->start(QStringLiteral("dictd"),
                     {"--config", config, "--pid-file", m_dir.filePath(QStringLiteral("dictd.pid")), "-p", port,
                      "--listen-to", "127.0.0.1", "--locale", "C.UTF-8", "-d", "nodetach"});
        QVERIFY2(dictd->waitForStarted(5000), qPrintable(dictd->errorString()));
        bool up = false;
        for (int wait = 0; wait < 100 && !up && dictd->state() == QProcess::Running; ++wait) {
            up = runProcess(QStringLiteral("dict"), {"-h", "127.0.0.1", "-p", port, "-D"}).exitCode == 0;
            if (!up)
                QThread::msleep(50);
        }
        if (!up)
            dictd.reset();
    }
    QVERIFY2(dictd, "dictd did not start on loopback");
    const auto stop = qScopeGuard([&] {
        dictd->terminate();
        dictd->waitForFinished(5000);
    });
    const QStringList ask {"-h", "127.0.0.1", "-p", port, "-d", "brivela"};

    // The database names itself.
    const ProcessRun databases = runProcess(QStringLiteral("dict"), {"-h", "127.0.0.1", "-p", port, "-D"});
    QVERIFY2(databases.out.contains("brivela") && databases.out.contains("Brivela"), databases.out.constData());

    // DEFINE, for all headwords at once: dict answers each in turn.
    QStringList names;
    std::vector<const Card *> cardOfName;
    for (const Card &card : m_cards)
        for (const CardHeadword &h : card.headwords) {
            names += h.name;
            cardOfName.push_back(&card);
        }
    // dict waits some 40 ms on each answer, so the headwords are asked in
    // batches side by side.
    constexpr qsizetype kBatch = 150;
    std::vector<std::unique_ptr<QProcess>> batches;
    for (qsizetype first = 0; first < names.size(); first += kBatch) {
        batches.push_back(startProcess(QStringLiteral("dict"), ask + names.mid(first, kBatch)));
        QVERIFY(batches.back());
    }
    static const QRegularExpression header(QStringLiteral("^\\d+ definitions? found\\n"),
                                           QRegularExpression::MultilineOption);
    QStringList answers;
    for (const auto &batch : batches) {
        QVERIFY(batch->waitForFinished(120000));
        QVERIFY2(batch->exitCode() == 0, batch->readAllStandardError().constData());
        answers += QString::fromUtf8(batch->readAllStandardOutput()).split(header, Qt::SkipEmptyParts);
    }
    QCOMPARE(answers.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QStringList definitions
            = answers[i].split(QStringLiteral("From Brivela: Russian computer slang [brivela]:\n"), Qt::SkipEmptyParts);
        QStringList texts;
        for (const QString &definition : definitions)
            texts += trimmedLines(definition);
        QVERIFY2(texts.contains(trimmedLines(cardOfName[size_t(i)]->dictd)),
                 qPrintable(QStringLiteral("dictd's answer for %1:\n%2").arg(names[i], answers[i])));
    }

    // MATCH by the strategies readers use.
    const struct {
        const char *strategy;
        QString word;
        QString match;
    } matches[] = {
        {"exact", QStringLiteral("РЕБУТ"), QStringLiteral("Ребут")},
        {"prefix", QStringLiteral("адм"), QStringLiteral("Админчик")},
        {"lev", QStringLiteral("ребот"), QStringLiteral("Ребут")},
    };
    for (const auto &m : matches) {
        const ProcessRun run = runProcess(QStringLiteral("dict"), ask + QStringList {"-m", "-s", m.strategy, m.word});
        QVERIFY2(run.exitCode == 0 && QString::fromUtf8(run.out).contains(m.match),
                 qPrintable(QStringLiteral("%1 %2: %3").arg(m.strategy, m.word, QString::fromUtf8(run.out))));
    }
}

QTEST_MAIN(TestInterop)
#include "tst_interop.moc"
