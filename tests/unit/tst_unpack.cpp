// unpack then build gives back the identical word base, for every base that loads.
#include "sourcefolder.h"
#include "wordbasebuilder.h"

#include "compiler.h"
#include "dict/loaderror.h"
#include "sourcetext.h"
#include "unpacker.h"
#include "wordbase/container.h"

#include <QTemporaryDir>
#include <QTest>

#include <climits>

using namespace fixture;
using namespace testbase;

namespace {

// Text of one description: lines as given (flag byte first), joined by LF, ended by NUL.
QByteArray description(std::initializer_list<QByteArray> lines)
{
    // Each line gets an LF before it except the first, and the result gets one final NUL, so
    // {flag(1) + "a", flag(0) + "b"} gives the bytes 01 'a' LF 00 'b' 00.
    QByteArray out;
    for (const QByteArray &line : lines) {
        if (!out.isEmpty())
            out += '\n';
        out += line;
    }
    return out + '\0';
}

// The flag is one raw byte of any value 0 to 255, so rows can put LF, NUL, tab or 0xFF where a
// flag is read.
QByteArray flag(uint8_t f) { return QByteArray(1, char(f)); }

} // namespace

// Each test works on sealed word-base files built from a Payload, and checks what unpack writes,
// what it refuses, and that building its output gives the same file back.
class TestUnpack : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void commonCaseReadsPlainly();
    void unusualTextsUseTheExactForms();
    void bytesAsSourceText_data();
    void bytesAsSourceText();
    void cardFiles_data();
    void cardFiles();
    void refusesBasesThatDoNotLoad();
    void refusesFolderThatIsNotEmpty();
};

// Each row is the sample payload with one field replaced by an edge case; roundTrip seals it,
// unpacks it, builds it again and needs the same bytes.
void TestUnpack::roundTrip_data()
{
    QTest::addColumn<QByteArray>("payload");

    const Payload plain = samplePayload();
    QTest::newRow("ordinary") << plain.bytes();

    {
        Payload p = samplePayload();
        // Flag bytes include LF, NUL, tab, '~', space and '|', and the last two lines are a flag
        // byte alone, so unpack must keep the flag apart from the text in every case.
        p.dictionary = section({description({flag(2) + "a", flag(0xFF) + "b", flag('\n') + "c", flag(0) + "d",
                                             flag('\t') + "e", flag('~') + "f", flag(' '), flag('|')})},
                               {headword(0, "A")});
        QTest::newRow("unusual flag bytes") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // CR, '|', '@', backslash and "#1" inside text are all characters the source form uses
        // elsewhere, so each must come back as the same byte.
        p.dictionary = section({description({flag(1) + "a\rb | c@d @ |x| \r", flag(0) + "\r", flag(0) + "#1 \\ \\n"})},
                               {headword(0, "@A|b")});
        QTest::newRow("CR, | and @ and backslash in text") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // QByteArray("nul\0in", 6) gives the length so the NUL stays in; "(after)" and "(a)" right
        // after a link look like the target part of a link.
        p.dictionary = section(
            {description({flag(1) + linkTo(0, "two words") + ' ' + linkTo(0, "line\nbreak")
                          + linkTo(0, QByteArray("nul\0in", 6)) + linkTo(0, "tab\there") + linkTo(0, " [x] (y) \\ ")
                          + linkTo(0, "\r") + "(after)" + linkTo(0, "A") + "(a)"})},
            {headword(0, "A")});
        QTest::newRow("links whose text holds spaces, LF, NUL and brackets") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // Links with empty text to id 0, id 1 and id -1, where headword 0 also has an empty
        // caption.
        p.dictionary = section({description({flag(0) + linkTo(0, "") + linkTo(1, "") + " " + linkTo(-1, "")})},
                               {headword(0, ""), headword(0, "B")});
        QTest::newRow("empty link texts") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // None of these ids has a headword, including 1, which is one past the only id 0, and
        // 0x7E0A007E, whose bytes hold '~', LF and NUL; the ids must still come back exactly.
        p.dictionary = section({description({flag(0) + linkTo(999, "far") + linkTo(-1, "smileys") + linkTo(-5, "minus")
                                             + linkTo(INT_MIN, "min") + linkTo(INT_MAX, "max")
                                             + linkTo(0x7E0A007E, "id bytes ~ LF NUL") + linkTo(1, "one past")})},
                               {headword(0, "A")});
        QTest::newRow("links to ids that no headword has") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // Two cards; headwords 1 and 2 are both on the second card, and links reach ids 0, 1, 2
        // and 1 again with texts given here.
        p.dictionary
            = section({description({flag(0) + linkTo(0, "\xE0") + linkTo(1, "\xE0") + linkTo(2, "b") + linkTo(1, "x")}),
                       description({flag(0) + "x"})},
                      {headword(0, "\xC0"), headword(1, "|\xE0"), headword(1, "B")});
        QTest::newRow("links to headwords that share a caption") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // Only the middle description has a headword; the last one also ends with a line that
        // holds just a flag.
        p.dictionary = section({description({flag(0) + "unused first"}), description({flag(1) + "used"}),
                                description({flag(0) + "unused last", flag(0)})},
                               {headword(1, "A")});
        QTest::newRow("descriptions that no headword uses") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // Descriptions exist but the headword list is empty.
        p.dictionary = section({description({flag(0) + "only"}), description({flag(0)})}, {});
        QTest::newRow("no headwords at all") << p.bytes();
    }
    {
        Payload p = samplePayload();
        p.dictionary = section({}, {});
        QTest::newRow("empty dictionary") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // Headwords are neither grouped by card nor kept in the order of their captions: cards 1,
        // 0, 1, 0, 0, 1.
        p.dictionary = section({description({flag(0) + "x"}), description({flag(0) + "y"})},
                               {headword(1, "\xDF"), headword(0, "\xC2"), headword(1, "\xC0\xE1"), headword(0, "z"),
                                headword(0, "\xC0"), headword(1, "1")});
        QTest::newRow("headwords in any order") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // The same caption appears twice on card 0, as ids 0 and 2.
        p.dictionary = section({description({flag(0) + "x"}), description({flag(0) + "y"})},
                               {headword(0, "\xC0"), headword(1, "\xC0\xE1"), headword(0, "\xC0")});
        QTest::newRow("one headword twice on a card") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // The two captions differ only in where the '|' sits, one per card.
        p.dictionary = section({description({flag(0) + "x"}), description({flag(0) + "y"})},
                               {headword(0, "\xC0|\xE1"), headword(1, "\xC0\xE1|")});
        QTest::newRow("one headword on two cards") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // Captions that are empty or only bars, have spaces at either end, end in " #12" or " #7"
        // like the word-id form in unusualTextsUseTheExactForms, or hold backslash and control
        // bytes.
        p.dictionary = section({description({flag(0) + "x"})},
                               {headword(0, ""), headword(0, "|"), headword(0, "||"), headword(0, " lead"),
                                headword(0, "trail "), headword(0, "id #12"), headword(0, "#hash"),
                                headword(0, "back\\slash"), headword(0, "tab\tcr\rlf\n"), headword(0, "~[x](y)"),
                                headword(0, "\x98\x7F\x01"), headword(0, "\\ #3"), headword(0, " #7")});
        QTest::newRow("odd captions") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // Blanks at line ends and control bytes in text; a writer that trimmed lines or dropped
        // hidden bytes would change the file.
        p.dictionary = section({description({flag(0) + "a  ", flag(1) + "\t", flag(0) + "   ", flag(0) + "x\t \t",
                                             flag(1) + " \t lead", flag(0) + "\x98\x01\x7F"})},
                               {headword(0, "A")});
        QTest::newRow("blanks at the ends of lines and hidden bytes") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // Both lists are emptied, so their counts are zero.
        p.anecdotes = {};
        p.banners = {};
        QTest::newRow("zero anecdotes and zero banners") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // Anecdotes.txt uses "%" and "%= " lines (see unusualTextsUseTheExactForms), so anecdotes
        // that are or begin with these, or hold lone CR, lone LF, NUL or blank lines, must still
        // come back the same.
        p.anecdotes = {"",
                       "%",
                       "%= x",
                       "%=",
                       "\r\n\r\nlead",
                       "trail\r\n",
                       "lf\nonly",
                       "cr\ronly",
                       QByteArray("nul\0after", 9),
                       "  spaces  ",
                       "\x98\\",
                       "a\r\n%\r\nb",
                       "one\r\n\r\ntwo",
                       "\t"};
        QTest::newRow("anecdotes with any bytes") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // Hints and links with NUL, spaces at the ends and CRLF, and an image with bytes after the
        // GIF data.
        p.banners = {Banner {tinyGif(), QByteArray("nul\0hint", 8), "  lead"},
                     Banner {tinyGif(), "trail  ", "cr\r\nlf"}, Banner {tinyGif() + "junk after the GIF", "", ""}};
        QTest::newRow("banner texts with any bytes") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // Mixed line ends and a NUL in guides; per unusualTextsUseTheExactForms, a text like this
        // goes into wordbase.txt as an escaped value instead of its own file.
        p.smileys = "a\nb\rc\r\nd";
        p.acronyms = QByteArray("row\r\n\0after the zero\r\n", 22);
        p.users = "no final break";
        p.extensions = "\r\n";
        p.refused = "\x98\r\n  \r\n\r\r\n";
        QTest::newRow("guide texts with any line ends and zero bytes") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // The chained assignment empties all four guides at once.
        p.smileys = p.acronyms = p.users = p.extensions = {};
        p.refused = "";
        QTest::newRow("empty guides and refused words") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // The explicit length of 22 keeps the leading NUL that a C string would end at.
        p.trailing = QByteArray("\0\x01~trailing \\ bytes \r\n", 22);
        QTest::newRow("trailing bytes after the last field") << p.bytes();
    }
    {
        Payload p = samplePayload();
        // The most negative edition must still round-trip.
        p.edition = INT_MIN;
        QTest::newRow("negative edition") << p.bytes();
    }
    {
        // One run of cards per bucket change: more runs than files allowed.
        QByteArray descriptions = int32(200);
        // Both lists are built by hand with their int32 counts first, so 200 cards fit without
        // section.
        QByteArray headwords = int32(200);
        for (int i = 0; i < 200; ++i) {
            descriptions += description({flag(0) + QByteArray::number(i)});
            // First bytes alternate between 0xC0 and 0xC1, so every card starts a new run; 200
            // runs is past the 99 that cardFiles_data shows get a file each.
            headwords += headword(i, QByteArray(1, char(i % 2 ? 0xC0 : 0xC1)) + QByteArray::number(i));
        }
        Payload p = samplePayload();
        p.dictionary = descriptions + headwords;
        QTest::newRow("many runs of cards") << p.bytes();
    }
}

// Seal, unpack into a folder, build from the folder, and compare the built file with the sealed
// one as bytes.
void TestUnpack::roundTrip()
{
    QFETCH(QByteArray, payload);
    // The sealed file is the full container, so build must also give back the same container
    // bytes, not just the same payload.
    const QByteArray file = container::sealPayload(payload);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString src = temp.filePath("src");
    const QString out = temp.filePath("out.dat");

    // Progress only ever moves forward, against one total, and ends at it.
    QList<QPair<qint64, qint64>> unpacked, built;
    // Each call gives a callback that records (done, total) into the list it was made for; the
    // lists outlive both calls.
    const auto into = [](QList<QPair<qint64, qint64>> &steps) {
        return [&steps](qint64 done, qint64 total) { steps.append({done, total}); };
    };
    // Either stage may throw; its message becomes the test failure.
    try {
        unpackToFolder(file, src, into(unpacked));
        buildWordBase(src, out, nullptr, into(built));
    } catch (const SourceError &e) {
        QFAIL(qPrintable(e.text()));
    } catch (const LoadError &e) {
        QFAIL(qPrintable(e.message()));
    }
    // Checked for both stages: done never goes back, total stays as in the first step, and the
    // last step has done equal to total; no steps at all is also accepted.
    for (const auto *steps : {&unpacked, &built}) {
        for (qsizetype i = 1; i < steps->size(); ++i) {
            QVERIFY(steps->at(i).first >= steps->at(i - 1).first);
            QCOMPARE(steps->at(i).second, steps->at(0).second);
        }
        if (!steps->isEmpty())
            QCOMPARE(steps->last().first, steps->last().second);
    }
    const QByteArray rebuilt = readFile(out);
    // On a mismatch, the first 2000 bytes of each unpacked file are printed before the compare
    // fails, to show which source text differs.
    if (rebuilt != file) {
        for (const auto &[path, content] : unpackWordBase(file))
            qInfo().noquote() << "----" << path << "\n" << QString::fromUtf8(content.left(2000));
    }
    // Hex makes the failure message show the differing bytes in readable form.
    QCOMPARE(rebuilt.toHex(), file.toHex());
}

// Each row gives a dictionary and the exact list of words/ files its cards must go into.
void TestUnpack::cardFiles_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QStringList>("wordFiles");
    const QByteArray x = description({flag(0) + "x"});
    // The sample payload with only the dictionary swapped, returned as payload bytes.
    const auto withCards = [](QByteArray dictionary) {
        Payload p = samplePayload();
        p.dictionary = std::move(dictionary);
        return p.bytes();
    };
    // All three first captions begin with 0xC0, so there is one run and one file.
    QTest::newRow("cards of one letter share a file")
        << withCards(section({x, x, x}, {headword(0, "\xC0\xE0"), headword(1, "\xC0\xE1"), headword(2, "\xC0\xE2")}))
        << QStringList {"words/01-a.txt"};
    // Card 1 has no headword, so it stays in card 0's run and only card 2 starts a second file.
    QTest::newRow("a card without headwords joins the run before it")
        << withCards(section({x, x, x}, {headword(0, "\xC1"), headword(2, "\xC2")}))
        << QStringList {"words/01-b.txt", "words/02-v.txt"};
    // When card 0 has no headword, there is no letter to name its run, so it gets its own file
    // "01-other".
    QTest::newRow("a first card without headwords starts a run of its own")
        << withCards(section({x, x}, {headword(1, "\xC0")})) << QStringList {"words/01-other.txt", "words/02-a.txt"};

    // Alternating letters make a run of every card.
    const auto alternating = [&](int cards) {
        // Every card's description is x, and card i has one headword with id i.
        const QList<QByteArray> descriptions(cards, x);
        QList<QPair<int32_t, QByteArray>> words;
        for (int i = 0; i < cards; ++i)
            words.append({i, QByteArray(1, char(i % 2 ? 0xC1 : 0xC0)) + QByteArray::number(i)});
        return withCards(section(descriptions, words));
    };
    QStringList ninetyNine;
    // Index two digits wide with zeros in front, then the letter: i = 1 gives "words/01-a.txt", i
    // = 2 gives "words/02-b.txt".
    for (int i = 1; i <= 99; ++i)
        ninetyNine += QStringLiteral("words/%1-%2.txt").arg(i, 2, 10, QChar(u'0')).arg(i % 2 ? "a" : "b");
    QTest::newRow("99 runs, a file each") << alternating(99) << ninetyNine;
    // At 100 runs there is one file per run no longer; all cards go to words/words.txt.
    QTest::newRow("past 99 runs, one file") << alternating(100) << QStringList {"words/words.txt"};

    // One card of more text than is written at once.
    QList<QPair<int32_t, QByteArray>> many;
    // All 100,000 headwords are on card 0 and begin with 0xC0, so one file holds them all.
    for (int i = 0; i < 100000; ++i)
        many.append({0, "\xC0\xE0" + QByteArray::number(i)});
    QTest::newRow("a card of 100,000 headwords")
        << withCards(section(QList<QByteArray> {x}, many)) << QStringList {"words/01-a.txt"};
}

// Cards go into a file per run of their first headword's letter. Written
// into a folder piece by piece, the files are the same as in memory, and they
// build back into the same word base (unpackToFolder checks that).
void TestUnpack::cardFiles()
{
    QFETCH(QByteArray, payload);
    QFETCH(QStringList, wordFiles);
    const QByteArray file = container::sealPayload(payload);
    // The in-memory unpack; only paths under words/ are compared with the row's list.
    const SourceFiles files = unpackWordBase(file);
    QStringList names;
    for (const auto &[path, content] : files)
        if (path.startsWith("words/"))
            names += path;
    QCOMPARE(names, wordFiles);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    try {
        // No progress callback is passed here.
        unpackToFolder(file, temp.filePath("src"));
    } catch (const SourceError &e) {
        QFAIL(qPrintable(e.text()));
    }
    // Each file written under src/ must equal the in-memory content for the same path.
    for (const auto &[path, content] : files)
        QCOMPARE(readFile(temp.filePath("src/" + path)), content);
}

void TestUnpack::commonCaseReadsPlainly()
{
    Payload p = samplePayload();
    // Card 0 has a flag 1 line led by a tab with two links to id 1, and a flag 0 line with a link
    // to id -1, which has no headword.
    p.dictionary = section({description({flag(1) + "\t\xD1\xEB\xEE\xE2\xEE " + linkTo(1, "\xEB\xE0\xEC\xE5\xF0\xE0")
                                             + " " + linkTo(1, "\xEB\xE0\xEC\xE5\xF0") + " (\xF1\xEC.)",
                                         flag(0) + linkTo(-1, "smiley")}),
                            description({flag(0) + "x"})},
                           {headword(0, "\xC0|\xE1"), headword(1, "\xCB|\xE0\xEC\xE5\xF0")});
    const SourceFiles files = unpackWordBase(container::sealPayload(p.bytes()));

    // When every other field fits its own file, wordbase.txt holds only the edition.
    QCOMPARE(files.at("wordbase.txt"), QByteArray("edition = 1\n"));
    // The expected text shows the forms: "@ " for each headword line, "> " for a flag 1 line, ". "
    // for a flag 0 line, "[text](target)" or a short "[text]" for links to headwords, and "(#-1)"
    // for an id with no headword.
    QCOMPARE(files.at("words/01-a.txt"),
             QString("@ А|б\n> \tСлово [ламера](ламер) [ламер] (см.)\n. [smiley](#-1)\n").toUtf8());
    QCOMPARE(files.at("words/02-l.txt"), QString("@ Л|амер\n. x\n").toUtf8());
    QCOMPARE(files.at("guides/smileys.txt"), QString(":-)\tУлыбка\n").toUtf8());
    QCOMPARE(files.at("anecdotes.txt"), QString("Однажды\nадмин\n").toUtf8());
    // The banner image is written as its own file, and banners.txt names it by path.
    QCOMPARE(files.at("banners.txt"),
             QByteArray("image = banners/banner-01.gif\nhint = hint\nlink = https://brivela.example/\n"));
    QCOMPARE(files.at("banners/banner-01.gif"), tinyGif());
    QCOMPARE(files.at("refused.txt"), QString("превед\n").toUtf8());
}

void TestUnpack::unusualTextsUseTheExactForms()
{
    Payload p = samplePayload();
    // Headwords are listed as 0xC1 before 0xC0 on one card, which is not the order unpack uses by
    // default.
    p.dictionary = section({description({flag(0) + "x"})}, {headword(0, "\xC1"), headword(0, "\xC0")});
    // A lone LF in a guide cannot be kept as plain lines, so it is written escaped in wordbase.txt
    // as "a\nb" and guides/smileys.txt is left out.
    p.smileys = "a\nb";
    // The anecdote with a NUL is written as a "%= " line with its bytes escaped, while "plain"
    // stays as itself.
    p.anecdotes = {"plain", QByteArray("nul\0", 4)};
    p.trailing = "end";
    const SourceFiles files = unpackWordBase(container::sealPayload(p.bytes()));

    QCOMPARE(files.at("wordbase.txt"), QByteArray("edition = 1\nsmileys = a\\nb\ntrailing = end\n"));
    QVERIFY(!files.count("guides/smileys.txt"));
    QCOMPARE(files.at("anecdotes.txt"), QByteArray("plain\n%\n%= nul\\0\n"));
    // Б before А is not the default order: every headword carries its word id.
    QCOMPARE(files.at("words/01-b.txt"), QString("@ Б #0\n@ А #1\n. x\n").toUtf8());
}

void TestUnpack::bytesAsSourceText_data()
{
    // Bytes in, the bytes that count as specials for this call, and the exact text expected.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("specials");
    QTest::addColumn<QString>("text");

    // Bytes 0xC0, 0xFF and 0xA8 come out as letters, not escapes.
    QTest::newRow("letters as themselves") << QByteArray("a\xC0\xFF\xA8") << QByteArray() << QString::fromUtf8("aАяЁ");
    // Backslash, tab, CR, LF and NUL each have a named escape.
    QTest::newRow("named escapes") << QByteArray("\\\t\r\n\0", 5) << QByteArray() << QString("\\\\\\t\\r\\n\\0");
    // Other control bytes and 0x98 are written as \x with two upper-case hex digits.
    QTest::newRow("hidden bytes in upper-case hex")
        << QByteArray("\x01\x1F\x7F\x98") << QByteArray() << QString("\\x01\\x1F\\x7F\\x98");
    // Only the bytes given as specials get a backslash, here '[' and ']'; '(' and ')' stay plain.
    QTest::newRow("specials") << QByteArray("[a](b)") << QByteArray("[]") << QString("\\[a\\](b)");
    // Tab and backslash keep their named escapes even when they are also listed as specials.
    QTest::newRow("a named escape stays itself among the specials")
        << QByteArray("\t\\") << QByteArray("\t\\") << QString("\\t\\\\");
}

// The form unpack writes a text in, byte by byte, and that it reads back.
void TestUnpack::bytesAsSourceText()
{
    // escapeBytes must give the row's text, and reading that text back must give the same bytes.
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, specials);
    QFETCH(QString, text);
    QCOMPARE(escapeBytes(bytes, specials), text);
    QCOMPARE(readEscaped(QString(), {1, text}), bytes);

    // All 256 byte values in one text must also read back whole under the same specials.
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        every += char(b);
    QCOMPARE(readEscaped(QString(), {1, escapeBytes(every, specials)}), every);
}

void TestUnpack::refusesBasesThatDoNotLoad()
{
    QTemporaryDir temp;
    // The banner image starts like a GIF header but has no valid GIF data after it.
    Payload notGif;
    notGif.banners = {Banner {"GIF89a but not really", "", ""}};
    Payload version2;
    version2.version = 2;
    // Byte 20 of a good sealed file is overwritten with 'X', so the file no longer passes the
    // container's check.
    const QByteArray damaged = container::sealPayload(Payload().bytes()).replace(20, 1, "X");

    for (const QByteArray &file :
         {container::sealPayload(notGif.bytes()), container::sealPayload(version2.bytes()), damaged}) {
        // Each of the three must throw LoadError, and the src folder must not exist afterwards.
        QVERIFY_THROWS_EXCEPTION(LoadError, unpackToFolder(file, temp.filePath("src")));
        QVERIFY(!QFileInfo::exists(temp.filePath("src")));
    }
}

// A folder that already holds a file is refused with SourceError, and nothing in it or beside it
// is touched.
void TestUnpack::refusesFolderThatIsNotEmpty()
{
    QTemporaryDir temp;
    QVERIFY(writeFiles(temp.path(), {{"src/keep.txt", "mine"}}));
    const QByteArray file = container::sealPayload(Payload().bytes());
    QVERIFY_THROWS_EXCEPTION(SourceError, unpackToFolder(file, temp.filePath("src")));
    QCOMPARE(readFile(temp.filePath("src/keep.txt")), QByteArray("mine"));
    // Only src is left in the temp folder, so nothing else was written next to it.
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList {"src"});

    // An empty folder that already exists is accepted, and the unpack writes wordbase.txt into it.
    QVERIFY(QDir().mkpath(temp.filePath("empty")));
    unpackToFolder(file, temp.filePath("empty"));
    QVERIFY(QFileInfo(temp.filePath("empty/wordbase.txt")).isFile());
}

QTEST_GUILESS_MAIN(TestUnpack)
#include "tst_unpack.moc"
