// What check warns about, and how show prints a headword.
#include "sourcefolder.h"
#include "wordbasebuilder.h"

#include "dict/bytereader.h"
#include "dict/dictionary.h"
#include "inspect.h"
#include "text/cp1251.h"

#include <QTest>

using namespace fixture;
using namespace testbase;

namespace {

// Builds the Windows-1251 bytes that toCp1251 gives for a UTF-8 literal, so that rows can be
// written in readable Cyrillic.
QByteArray cp(const char *utf8) { return toCp1251(QString::fromUtf8(utf8)); }

// A line as a section stores it: a flag byte, the content, then a closing NUL; oneLine("x") is the
// three bytes 0, 'x', 0.
QByteArray oneLine(const QByteArray &content, uint8_t flag = 0) { return QByteArray(1, char(flag)) + content + '\0'; }

// A dictionary of one description per headword, each reading "x".
QByteArray headwordsOnly(const QList<QByteArray> &captions)
{
    // The description count and that many lines come first, then the headword count; headword i
    // uses description i.
    QByteArray out = int32(int32_t(captions.size()));
    for (qsizetype i = 0; i < captions.size(); ++i)
        out += oneLine("x");
    out += int32(int32_t(captions.size()));
    for (qsizetype i = 0; i < captions.size(); ++i)
        out += headword(int32_t(i), captions.at(i));
    return out;
}

bool load(TDictionary &dictionary, const QByteArray &section)
{
    ByteReader reader(section);
    try {
        dictionary.LoadFromStream(reader);
    } catch (const LoadError &) {
        return false;
    }
    // Bytes left unread mean the section held more than the loader took, and the row fails as it
    // would on a LoadError.
    return reader.atEnd();
}

} // namespace

// Data-driven QTest cases: each *_data slot fills rows, and QTest runs the paired slot once per
// row.
class TestInspect : public QObject
{
    Q_OBJECT

private slots:
    void warnings_data();
    void warnings();
    void captionWithStress_data();
    void captionWithStress();
    void headwordAsText();
};

void TestInspect::warnings_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QStringList>("expected"); // one fragment per warning, in order

    // Cyrillic headwords ahead of a Latin one raise no warning, so this order counts as sorted.
    QTest::newRow("letters in search order")
        << headwordsOnly({cp("А|дмин"), cp("Апгр|ейд"), cp("Б|аг"), "L|OL"}) << QStringList();
    QTest::newRow("stress marks and case do not count")
        << headwordsOnly({cp("Я|а"), cp("ЯБ"), cp("Я|б")}) << QStringList();
    // Each headword that sorts before the one ahead of it is named: "Яб|лочко" after "Я|ва", and
    // "A" after "Z"; "A" comes first, so warnings do not follow word ids.
    QTest::newRow("a headword above one it should follow")
        << headwordsOnly({cp("Юзер"), cp("Ябл|око"), cp("Я|блоко"), cp("Я|ва"), cp("Яб|лочко"), "Z", "A"})
        << QStringList {"\"A\" (word id 6)", "\"Яб|лочко\" (word id 4)"};
    // Only ids 2 and -2 warn: with two headwords, 2 is past the end, 0 has a headword, and -1
    // passes.
    QTest::newRow("links to word ids no headword has") << section(
        {oneLine(linkTo(-1, "smileys") + linkTo(0, "self") + linkTo(2, "past the end") + linkTo(-2, "minus")),
         oneLine("x")},
        {headword(0, cp("Сл|ово")), headword(1, cp("Друг|ое"))})
                                                       << QStringList {"word id 2", "word id -2"};
    // Descriptions 1 and 2 have no headword; for 1 the row checks its opening text, and for the
    // empty 2 only its number.
    QTest::newRow("descriptions no headword uses")
        << section({oneLine("used"), oneLine(cp("Ничей текст")), QByteArray("\0\0", 2)}, {headword(0, "A")})
        << QStringList {"description 1 is used by no headword; it begins \"Ничей текст\"", "description 2"};
    // A warning names the description by the headwords that use it, as their synonym links read:
    // the '@' bucket before the Cyrillic ones, stress marks left out; named alike at every warning.
    QTest::newRow("a description named by its headwords")
        << section({oneLine(linkTo(7, "a") + linkTo(8, "b")), oneLine("x")},
                   {headword(0, cp("Сл|ово")), headword(1, "Q|q"), headword(0, "W")})
        << QStringList {"description 0 (\"W\", \"Слово\"), line 1: link \"a\" points to word id 7",
                        "description 0 (\"W\", \"Слово\"), line 1: link \"b\" points to word id 8"};
}

// Warnings and fragments must pair up one to one, in order; a warning without its fragment is
// printed when the check fails.
void TestInspect::warnings()
{
    QFETCH(QByteArray, section);
    QFETCH(QStringList, expected);
    TDictionary dictionary;
    QVERIFY(load(dictionary, section));
    const QStringList warnings = dictionaryWarnings(dictionary);
    QCOMPARE(warnings.size(), expected.size());
    for (qsizetype i = 0; i < warnings.size(); ++i)
        QVERIFY2(warnings.at(i).contains(expected.at(i)), qPrintable(warnings.at(i)));
}

void TestInspect::captionWithStress_data()
{
    QTest::addColumn<QByteArray>("caption");
    QTest::addColumn<QString>("shown");

    // A '|' is dropped and U+0301 set after the character that follows it: "Х|акер" gives "Ха",
    // the accent, then "кер".
    QTest::newRow("stress inside") << cp("Х|акер") << QString::fromUtf8("Ха\u0301кер");
    QTest::newRow("stress on the first letter") << cp("|Юзер") << QString::fromUtf8("Ю\u0301зер");
    // After a mark the next byte counts as the letter even when it is '|'; a final mark has
    // nothing to accent and vanishes.
    QTest::newRow("two marks in a row") << cp("||а") << QString::fromUtf8("|\u0301а");
    QTest::newRow("a mark at the end") << cp("а|") << QString::fromUtf8("а");
    // Control bytes show as \x with two upper-case hex digits, so ESC is "\x1B".
    QTest::newRow("control characters") << QByteArray("a\x1b[2J") << QString("a\\x1B[2J");
}

void TestInspect::captionWithStress()
{
    QFETCH(QByteArray, caption);
    QFETCH(QString, shown);
    QCOMPARE(::captionWithStress(caption), shown);
}

void TestInspect::headwordAsText()
{
    TDictionary dictionary;
    QVERIFY(load(dictionary, section({QByteArray(1, '\x01') + cp("\tСлово ") + linkTo(1, cp("ссылка")) + cp(" конец\n")
                                          + QByteArray("\0\0", 2),
                                      oneLine("x\r")},
                                     {headword(0, cp("В|в")), headword(1, cp("Б")), headword(0, cp("А|б"))})));

    // The tab becomes four spaces and the link its text in brackets; "А|б", also on description 0,
    // is listed under the synonyms without its stress mark.
    QCOMPARE(::headwordAsText(dictionary, *dictionary.GetUnit(0xC2)->GetWord(0)),
             QString::fromUtf8("Вв\u0301\n\n    Слово [ссылка] конец\n\n\nСинонимы:\n[Аб]\n"));
    // "Б" alone uses description 1, so no synonym list follows, and its carriage return shows as
    // "\x0D".
    QCOMPARE(::headwordAsText(dictionary, *dictionary.GetUnit(0xC1)->GetWord(0)), QString("Б\n\nx\\x0D\n"));
}

QTEST_GUILESS_MAIN(TestInspect)
#include "tst_inspect.moc"
