// The house-rule warnings of check: stress marks, link targets and headwords
// the search box refuses.
#include "wordbasebuilder.h"

#include "dict/bytereader.h"
#include "dict/dictionary.h"
#include "stylelint.h"
#include "text/cp1251.h"
#include "text/stringlist.h"

#include <QTest>

using namespace testbase;

namespace {

// The lint works on Windows-1251 bytes, so captions and texts written in UTF-8 here are converted
// first.
QByteArray cp(const char *utf8) { return toCp1251(QString::fromUtf8(utf8)); }

// A one-line description: justify flag 0, the content, and the NUL that ends the description.
QByteArray oneLine(const QByteArray &content) { return QByteArray(1, '\0') + content + '\0'; }

} // namespace

class TestStyleLint : public QObject
{
    Q_OBJECT

private slots:
    void stressFault_data();
    void stressFault();
    void linkTextMatches_data();
    void linkTextMatches();
    void styleWarnings();
    void refusedWhileTyped_data();
    void refusedWhileTyped();
    void refusedHeadwordWarnings();
};

// The rows expect that a Cyrillic caption with two or more vowels carries exactly one '|' right
// before a Cyrillic vowel, that one or no vowel needs no mark, and that ё already shows the stress
// so a mark next to it is a fault.
void TestStyleLint::stressFault_data()
{
    QTest::addColumn<QByteArray>("caption");
    QTest::addColumn<QString>("fault"); // a fragment of the fault; empty when the caption is fine

    QTest::newRow("one mark before the stressed vowel") << cp("Х|акер") << QString();
    QTest::newRow("mark on the first letter") << cp("|Аська") << QString();
    QTest::newRow("capital vowel after the mark") << cp("|ИМХО") << QString();
    QTest::newRow("no mark on two vowels") << cp("Хакер") << "exactly one";
    QTest::newRow("two marks") << cp("Х|ак|ер") << "2 stress marks";
    QTest::newRow("mark before a consonant") << cp("Д|ровишки") << "before a vowel";
    QTest::newRow("mark at the end") << cp("Акер|") << "before a vowel";
    // The letter after the mark is a Latin a, so the mark does not stand before a Cyrillic vowel.
    QTest::newRow("mark before a Latin vowel") << cp("Х|aкера") << "before a vowel";
    QTest::newRow("one vowel, no mark") << cp("Баг") << QString();
    QTest::newRow("one vowel, a mark") << cp("Б|аг") << "fewer than two vowels";
    QTest::newRow("no vowel at all") << cp("БП") << QString();
    QTest::newRow("ё shows the stress") << cp("Жёсткий") << QString();
    QTest::newRow("ё with a mark") << cp("Ж|ёсткий") << "with ё";
    QTest::newRow("capital Ё with a mark") << cp("ЁЖ|ИК") << "with ё";
    QTest::newRow("a phrase with one mark") << cp("Син|ий экран") << QString();
    // The one-mark rule covers the whole phrase, not each word, so marking both words is a fault.
    QTest::newRow("a phrase with a mark on each word") << cp("С|иний экр|ан") << "2 stress marks";
    // Latin captions are not judged, even with a mark before a consonant.
    QTest::newRow("Latin is not judged") << QByteArray("L|OL") << QString();
    QTest::newRow("key combination") << QByteArray("Ctrl+Alt+Del") << QString();
    // Only the Cyrillic а counts as a vowel, so one vowel needs no mark.
    QTest::newRow("Latin vowels do not count") << cp("Windows-ка") << QString();
    QTest::newRow("empty caption") << QByteArray() << QString();
}

void TestStyleLint::stressFault()
{
    QFETCH(QByteArray, caption);
    QFETCH(QString, fault);
    // An empty expected fragment means the caption must give no fault at all; otherwise the fault
    // must contain the fragment and is printed if it does not.
    const QString found = ::stressFault(caption);
    if (fault.isEmpty())
        QCOMPARE(found, QString());
    else
        QVERIFY2(found.contains(fault), qPrintable(found));
}

// The rows expect both sides compared after dropping marks and folding case, Cyrillic and Latin
// alike, with ё and е kept apart.
void TestStyleLint::linkTextMatches_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("caption");
    QTest::addColumn<bool>("matches");

    QTest::newRow("inflected form") << cp("дровами") << cp("Дров|а") << true;
    QTest::newRow("another word") << cp("дровами") << cp("Др|айвер") << false;
    QTest::newRow("case folds in Cyrillic") << cp("ЮЗЕРЫ") << cp("|юзер") << true;
    QTest::newRow("stress marks dropped on both sides") << cp("Хак|ера") << cp("Х|акер") << true;
    QTest::newRow("only the third letter differs") << cp("хам") << cp("Х|акер") << false;
    QTest::newRow("short text, whole of it") << cp("ЖЖ") << cp("Жэж|э") << false;
    QTest::newRow("short text that matches") << cp("ЗЫ") << cp("ЗЫ") << true;
    QTest::newRow("short word, other ending") << cp("эхи") << cp("|Эха") << true;
    QTest::newRow("short word, other consonant") << cp("эмо") << cp("|Эха") << false;
    QTest::newRow("short caption") << cp("ап-ап") << cp("|Ап") << true;
    // Latin link text never matches a Cyrillic headword.
    QTest::newRow("Latin text to a Cyrillic headword") << QByteArray("Wi-Fi") << cp("Вайф|ай") << false;
    QTest::newRow("Latin case folds") << QByteArray("wiki") << QByteArray("Wiki") << true;
    QTest::newRow("ё and е differ") << cp("ёлка") << cp("Ел|ка") << false;
}

void TestStyleLint::linkTextMatches()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, caption);
    QFETCH(bool, matches);
    QCOMPARE(::linkTextMatches(text, caption), matches);
}

void TestStyleLint::styleWarnings()
{
    // Headwords: 0 Дров|а, 1 Др|айвер, 2 Б|аг; descriptions 0 and 1.
    const QByteArray base
        = section({oneLine(cp("Ставь ") + linkTo(0, cp("дрова")) + cp(", а не ") + linkTo(1, cp("дровишки")) + cp(" ")
                           + linkTo(-1, cp("смайлики")) + linkTo(9, cp("никто"))),
                   oneLine(linkTo(2, cp("багу")))},
                  {headword(0, cp("Дров|а")), headword(0, cp("Др|айвер")), headword(1, cp("Б|аг"))});
    TDictionary dictionary;
    ByteReader reader(base);
    dictionary.LoadFromStream(reader);

    const QStringList warnings = ::styleWarnings(dictionary);
    // Only two warnings: the links to -1 and 9 give none, and the fitting links give none either.
    QCOMPARE(warnings.size(), 2);
    // "Б|аг" has one vowel and a mark, so it gets a stress warning; here it comes first, before
    // the link warning.
    QVERIFY2(warnings.at(0).contains(QString::fromUtf8("\"Б|аг\" (word id 2)")), qPrintable(warnings.at(0)));
    // The description is named by the headwords that use it, without their stress marks.
    QCOMPARE(warnings.at(1), QString::fromUtf8("description 0 (\"Дрова\", \"Драйвер\"), line 1: link \"дровишки\" "
                                               "opens \"Др|айвер\" (word id 1), which does not start like it"));
}

// Refused words are given one per line, converted to Windows-1251 before they are split.
StringList refusedWords(const char *utf8Lines)
{
    StringList refused;
    refused.setText(cp(utf8Lines));
    return refused;
}

// The rows expect a caption refused when, marks dropped and case folded, it starts with a whole
// refused word; part of one, or one found later in the caption, is not refused.
void TestStyleLint::refusedWhileTyped_data()
{
    QTest::addColumn<QByteArray>("caption");
    QTest::addColumn<bool>("refused");
    QTest::newRow("the refused word itself") << cp("Афф|тар") << true;
    QTest::newRow("a headword that starts with it") << cp("Зач|отный") << true;
    QTest::newRow("in another case") << cp("ПРЕВЕД") << true;
    // The mark sits inside "Превед", so marks are removed before the prefix is compared.
    QTest::newRow("stress mark inside the refused part") << cp("Прев|ед, медвед") << true;
    QTest::newRow("only a part of it") << cp("Прев|е") << false;
    QTest::newRow("refused word later in the caption") << cp("Суперпрев|ед") << false;
    QTest::newRow("a neighbour in the alphabet") << cp("Афт|ар") << false;
    // The refused word is "жжёт"; "Жжет" with е is a different word.
    QTest::newRow("e for ё is another word") << cp("Жжет") << false;
}

void TestStyleLint::refusedWhileTyped()
{
    QFETCH(QByteArray, caption);
    QFETCH(bool, refused);
    QCOMPARE(::refusedWhileTyped(refusedWords("превед\r\nаффтар\r\nзачот\r\nжжёт"), caption), refused);
}

void TestStyleLint::refusedHeadwordWarnings()
{
    // Headwords 1 and 2 start with refused words; headword 0 differs by one letter from "аффтар".
    const QByteArray base = section({oneLine(cp("а")), oneLine(cp("б"))},
                                    {headword(0, cp("Афт|ар")), headword(0, cp("Аффт|ар")), headword(1, cp("Зач|от"))});
    TDictionary dictionary;
    ByteReader reader(base);
    dictionary.LoadFromStream(reader);

    QStringList warnings;
    ::refusedHeadwordWarnings(dictionary, refusedWords("аффтар\r\nзачот"), [&](const QString &w) { warnings += w; });
    QCOMPARE(warnings, (QStringList {QString::fromUtf8("headword \"Аффт|ар\" (word id 1): typing it runs into a refused word"),
                                     QString::fromUtf8("headword \"Зач|от\" (word id 2): typing it runs into a refused word")}));

    warnings.clear();
    ::refusedHeadwordWarnings(dictionary, StringList(), [&](const QString &w) { warnings += w; });
    QVERIFY(warnings.isEmpty());
}

QTEST_GUILESS_MAIN(TestStyleLint)
#include "tst_stylelint.moc"
