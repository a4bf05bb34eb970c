// The card compiler: word files in, the dictionary section or the first fault
// (file:line:column: message) out.
#include "sourcefolder.h"
#include "wordbasebuilder.h"

#include "cardcompiler.h"

#include <QTemporaryDir>
#include <QTest>

using namespace fixture;
using namespace testbase;

namespace {

// One description from its lines, each a flag byte and its elements.
QByteArray desc(std::initializer_list<QByteArray> lines)
{
    // Joins the lines with LF, with none before the first line, and ends the description with a
    // zero byte. For example, desc({line(0, "x"), line(1, "y")}) gives the bytes 0, 'x', LF, 1,
    // 'y', 0.
    QByteArray out;
    for (const QByteArray &l : lines)
        out += (out.isEmpty() ? QByteArray() : QByteArray("\n")) + l;
    return out + '\0';
}

// The flag byte encodes the line's prefix. The rows below compile ". " to 0, "> " to 1 and "!N "
// to N, so "!3" alone becomes line(3, "").
QByteArray line(uint8_t flag, const QByteArray &elements) { return QByteArray(1, char(flag)) + elements; }

} // namespace

class TestCardCompiler : public QObject
{
    Q_OBJECT

private slots:
    void compile_data();
    void compile();
};

// A row either gives the bytes of the expected section, built with the testbase helpers, or the
// exact fault text. A fault has the file name relative to the temporary folder.
void TestCardCompiler::compile_data()
{
    QTest::addColumn<Files>("words");
    QTest::addColumn<QByteArray>("section"); // when the cards compile
    QTest::addColumn<QString>("fault"); // when they do not

    // What is written before it is known: the description count, the end of
    // a card's last line, and the word ids of links by name.
    QTest::newRow("no word files") << Files {} << section({}, {}) << QString();
    // "!3" with nothing after it is a description line with flag 3 and no elements, and as the
    // card's last line it closes the description.
    QTest::newRow("a card's last line ends its description")
        << Files {{"a.txt", "@ w\n. x\n> y\n!3\n"}}
        << section({desc({line(0, "x"), line(1, "y"), line(3, "")})}, {headword(0, "w")}) << QString();
    // a.txt ends inside a card, but b.txt starts with a description line. A card never continues
    // into the next file, so b.txt:1:1 is a fault.
    QTest::newRow("a file opens no card of the file before it")
        << Files {{"a.txt", "---\n. u\n\n@ b\n# c\n. v\n---\n> w\n"}, {"b.txt", ". before any card\n"}} << QByteArray()
        << QStringLiteral("b.txt:1:1: a description line before any card: a card starts with \"@ \" "
                          "headword lines, or with --- when no headword uses it");
    // a.txt holds three cards (---, b, ---) and b.txt one, so the descriptions are numbered 0 to 3
    // in file order. Headwords are listed sorted: a points to description 3 and b to description
    // 1.
    QTest::newRow("descriptions numbered across files")
        << Files {{"a.txt", "---\n. u\n\n@ b\n. v\n---\n> w\n"}, {"b.txt", "@ a\n. z\n"}}
        << section({desc({line(0, "u")}), desc({line(0, "v")}), desc({line(1, "w")}), desc({line(0, "z")})},
                   {headword(3, "a"), headword(1, "b")})
        << QString();
    // Without explicit ids, the sorted headwords get the word ids: a is 0 and b is 1. [a] links to
    // 0, and [x](B) matches b regardless of case and links to 1. (#7) is kept as 7 even though no
    // word has that id.
    QTest::newRow("links by name get the word ids of the numbered headwords")
        << Files {{"a.txt", "@ b\n. [a] [x](B) [y](#7)\n"}, {"b.txt", "@ a\n. [b]\n"}}
        << section({desc({line(0, linkTo(0, "a") + ' ' + linkTo(1, "x") + ' ' + linkTo(7, "y"))}),
                    desc({line(0, linkTo(1, "b"))})},
                   {headword(1, "a"), headword(0, "b")})
        << QString();
    // Explicit " #N" ids replace the sorted numbering. Both headwords share the only description,
    // 0.
    QTest::newRow("explicit word ids") << Files {{"a.txt", "@ b #1\n@ a #0\n. [b] [a]\n"}}
                                       << section({desc({line(0, linkTo(1, "b") + ' ' + linkTo(0, "a"))})},
                                                  {headword(0, "a"), headword(0, "b")})
                                       << QString();

    // Faults, where they stand; columns of faults found after the line was
    // read are counted on the line read again.
    QTest::newRow("card without description lines")
        << Files {{"a.txt", "@ a\n. x\n\n@ b\n@ c\n---\n"}} << QByteArray()
        << QStringLiteral("a.txt:4:1: a card needs at least one description line (>, . or !N)");
    QTest::newRow("unknown line") << Files {{"a.txt", "@ a\nx\n"}} << QByteArray()
                                  << QStringLiteral("a.txt:2:1: a line of a card starts with \"@ \" (headword), \"> "
                                                    "\", \". \" or \"!N \" (description line), # (comment) or is ---");
    QTest::newRow("no space after @") << Files {{"a.txt", "@a\n. x\n"}} << QByteArray()
                                      << QStringLiteral("a.txt:1:2: expected a space after @");
    // Column 6 is the first digit of the id.
    QTest::newRow("word id too large") << Files {{"a.txt", "@ a #99999999999\n. x\n"}} << QByteArray()
                                       << QStringLiteral("a.txt:1:6: word id 99999999999 is too large");
    // In the file, "\0" is an escape for a zero byte. The fault is at its backslash, column 4,
    // before the " #0" id is read.
    QTest::newRow("zero byte in a headword, before its word id")
        << Files {{"a.txt", "@ a\\0 #0\n. x\n"}} << QByteArray()
        << QStringLiteral("a.txt:1:4: a headword cannot hold a zero byte");
    // The fault is at the number after !, column 2, because 256 is outside 0..255.
    QTest::newRow("flag byte out of range") << Files {{"a.txt", "@ a\n!256 x\n"}} << QByteArray()
                                            << QStringLiteral("a.txt:2:2: ! needs a flag byte 0..255, e.g. !2");
    // Column 4 is the x that stands where a space should follow "!12".
    QTest::newRow("no space after the line prefix")
        << Files {{"a.txt", "@ a\n!12x\n"}} << QByteArray()
        << QStringLiteral("a.txt:2:4: expected a space after the line prefix !12");
    // The fault points at the opening [ (column 6), not at the line's end.
    QTest::newRow("unclosed link") << Files {{"a.txt", "@ a\n. ab [cd\n"}} << QByteArray()
                                   << QStringLiteral("a.txt:2:6: a link misses its closing ]");
    // Column 5 is the second [, found inside the link that the first [ opened.
    QTest::newRow("bracket inside a link") << Files {{"a.txt", "@ a\n. [a[b]\n"}} << QByteArray()
                                           << QStringLiteral("a.txt:2:5: [ inside a link: write \\[ for a bracket");
    QTest::newRow("unclosed link target") << Files {{"a.txt", "@ a\n. [x](a\n"}} << QByteArray()
                                          << QStringLiteral("a.txt:2:6: a link target misses its closing )");
    // Column 7 is the # of a target whose number is not whole.
    QTest::newRow("word id target not a number")
        << Files {{"a.txt", "@ a\n. [x](#1a)\n"}} << QByteArray()
        << QStringLiteral("a.txt:2:7: a word id target is # and a whole number, e.g. (#17)");
    QTest::newRow("] outside a link") << Files {{"a.txt", "@ a\n. a]\n"}} << QByteArray()
                                      << QStringLiteral("a.txt:2:4: ] without [: write \\] for a bracket");
    // The escape in the file spells ~ by its code. It is still refused, and the fault is placed at
    // its backslash, column 5.
    QTest::newRow("~ in a link text") << Files {{"a.txt", "@ a\n. [a\\x7E](#0)\n"}} << QByteArray()
                                      << QStringLiteral("a.txt:2:5: ~ cannot stand in a description: the word base "
                                                        "marks links with it");
    // The same zero-byte escape that link texts accept is refused in plain text, at column 4.
    QTest::newRow("NUL outside a link") << Files {{"a.txt", "@ a\n. a\\0\n"}} << QByteArray()
                                        << QStringLiteral("a.txt:2:4: LF and NUL may only stand in link texts");
    // Faults in a later file name that file. The column points at the target's name, c, in the
    // second file.
    QTest::newRow("unknown link target in the second file")
        << Files {{"a.txt", "@ a\n. x\n"}, {"b.txt", "@ b\n. \xD0\xB6 [x](c)\n"}} << QByteArray()
        << QStringLiteral("b.txt:2:9: link target \"c\" names no headword");
    // [AB] matches "a|b" and "ab|" once stress marks and letter case are ignored. The message
    // lists both with their ids and places and offers the first id.
    QTest::newRow("ambiguous link target")
        << Files {{"a.txt", "@ a|b\n. x\n\n@ ab|\n. y\n\n@ c\n. [AB]\n"}} << QByteArray()
        << QStringLiteral("a.txt:8:4: link target \"AB\" is ambiguous: it names \"a|b\" (#0, a.txt:1), \"ab|\" (#1, "
                          "a.txt:4); give a word id instead, e.g. (#0)");
    // "A" repeats "a" regardless of case. The fault is at the headword text, column 3, and names
    // the line of the first one.
    QTest::newRow("headword twice on a card") << Files {{"a.txt", "@ a\n@ b\n@ A\n. x\n"}} << QByteArray()
                                              << QStringLiteral("a.txt:3:3: headword \"A\" is already on this card "
                                                                "(line 1)");
    // Word ids are all or none. The fault is placed at the first headword without an id and cites
    // where an id was given.
    QTest::newRow("word id missing on one headword")
        << Files {{"a.txt", "@ a\n. x\n"}, {"b.txt", "@ b #0\n. y\n"}} << QByteArray()
        << QStringLiteral("a.txt:1:3: this headword has no word id, but b.txt:1 gives one: then every headword "
                          "needs \" #N\"");
    // The second use of an id is the fault, and the message cites the first.
    QTest::newRow("word id given twice") << Files {{"a.txt", "@ a #1\n. x\n"}, {"b.txt", "@ b #1\n. y\n"}}
                                         << QByteArray()
                                         << QStringLiteral("b.txt:1:3: word id #1 is already given at a.txt:1");
    // Ids must lie in 0..count-1. With 2 headwords, #2 is out.
    QTest::newRow("word id out of range") << Files {{"a.txt", "@ a #0\n@ b #2\n. x\n"}} << QByteArray()
                                          << QStringLiteral("a.txt:2:3: word id #2 is out of range: there are 2 "
                                                            "headwords, ids 0..1");
}

// Writes the row's files into a fresh temporary folder and compiles them. If the compile succeeds,
// the row must expect no fault and the section must match byte for byte. If it throws, the message
// must equal the row's fault, which also fails a row that expected success.
void TestCardCompiler::compile()
{
    QFETCH(Files, words);
    QFETCH(QByteArray, section);
    QFETCH(QString, fault);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFiles(dir.path(), words));
    // The files are passed by full path in the order the Files container yields them.
    QStringList files;
    for (const auto &[name, content] : words)
        files += dir.filePath(name);

    try {
        const QByteArray compiled = CardCompiler::compile(dir.path(), files);
        QVERIFY2(fault.isEmpty(), qPrintable("compiled, expected " + fault));
        // Comparing spaced hex makes a failure show which bytes differ.
        QCOMPARE(compiled.toHex(' '), section.toHex(' '));
    } catch (const SourceError &e) {
        // Files are named by their path, in the place and in the message.
        QCOMPARE(e.text().replace(dir.path() + u'/', QString()), fault);
    }
}

QTEST_GUILESS_MAIN(TestCardCompiler)
#include "tst_cardcompiler.moc"
