// DSL import and export: each rule of the import over small DSL texts, the
// encodings, malformed files, the folder that import-dsl writes, and the
// bundled word base exported and imported back.
#include "compiler.h"
#include "dict/dictionary.h"
#include "interop/dslexport.h"
#include "interop/dslimport.h"
#include "inspect.h"
#include "processrunner.h"
#include "sourceerror.h"
#include "text/cp1251.h"
#include "wordbase/payload.h"
#include "wordbase/wordbase.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <set>

namespace {

// The cards an import wrote, all words files joined.
QString cardsOf(const DslImport &imported)
{
    // Keeps only the files under words/, so the wordbase.txt manifest is left out. Files are
    // joined with an LF between them, in the order the container yields them.
    QString out;
    for (const auto &[path, content] : imported.files)
        if (path.startsWith(QStringLiteral("words/")))
            out += (out.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromUtf8(content);
    return out;
}

// With bom set, the encoder writes the byte order mark first.
QByteArray encoded(const QString &text, QStringConverter::Encoding encoding, bool bom)
{
    QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// Compiles the files in a temporary folder and loads the result.
WordBase buildAndLoad(const SourceFiles &files)
{
    // Goes through the full path a release takes: write the sources, compile them, serialise the
    // result and read it back. Any fault in the sources throws from here. A missing temporary
    // folder aborts the whole test run with qFatal.
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    writeSourceFiles(files, dir.path());
    return readPayload(writePayload(compileSource(dir.path())));
}

// A description's text as the reader sees it: links as their text, spaces,
// indents as TABs, lines joined by LF.
QString descriptionText(const TWordDescription &description)
{
    // Text and links both give only their text, so link targets do not affect the result. Spaces
    // become ' ' and indents TAB. Each text is decoded from Windows-1251, and lines are joined
    // with LF.
    QStringList lines;
    for (const auto &line : description.lines()) {
        QString text;
        for (const auto &e : line->elements()) {
            switch (e->kind()) {
            case ElementKind::Text:
            case ElementKind::Link:
                text += fromCp1251(textOf(*e).Text());
                break;
            case ElementKind::Space:
                text += u' ';
                break;
            case ElementKind::Indent:
                text += u'\t';
                break;
            }
        }
        lines += text;
    }
    return lines.join(u'\n');
}

// Each synonym group (its captions, sorted) with the text of its description.
std::map<std::set<QByteArray>, QString> cardsByGroup(const TDictionary &dictionary)
{
    // Words are first grouped by description index, then each group is keyed by its sorted set of
    // captions. Comparing two dictionaries this way ignores word ids, description numbering and
    // card order.
    std::map<int32_t, std::set<QByteArray>> groups;
    for (const TDictWord *w : dictionary.wordsById())
        groups[w->DescIndex()].insert(w->Caption());
    std::map<std::set<QByteArray>, QString> out;
    for (const auto &[desc, captions] : groups)
        out[captions] = descriptionText(*dictionary.GetDescription(desc));
    return out;
}

} // namespace

class TestDsl : public QObject
{
    Q_OBJECT

private slots:
    void importRules_data();
    void importRules();
    void encodings_data();
    void encodings();
    void headerGoesIntoTheManifest();
    void malformed_data();
    void malformed();
    void importedCardsBuildInSearchOrder();
    void folderIsWrittenWholeOrNotAtAll();
    void exportForm();
    void exportedTextReadsBack_data();
    void exportedTextReadsBack();
    void bundledWordBaseRoundTrip();
    void commandLine_data();
    void commandLine();
};

// Each row is one DSL text imported as fuzz.dsl. The cards column is every words file joined, and
// the warning column is a part of the only warning expected.
void TestDsl::importRules_data()
{
    QTest::addColumn<QString>("dsl");
    QTest::addColumn<QString>("cards");
    QTest::addColumn<QString>("warning"); // a part of the one warning expected, or empty for none

    // Headwords start at column 0 and body lines with a TAB. Consecutive headwords share one card,
    // each body line becomes a ". " line, and the first letter of a headword is made upper case.
    QTest::newRow("headwords share one card, body lines are plain lines")
        << "хакер\nхацкер\n\tЗнаток.\n\tВторая строка.\n"
        << "@ Хакер\n@ Хацкер\n. Знаток.\n. Вторая строка.\n"
        << QString();
    QTest::newRow("blank lines and cards one after another") << "баг\n\tОшибка.\n\nглюк\n\tСбой.\n"
                                                             << "@ Баг\n. Ошибка.\n\n@ Глюк\n. Сбой.\n"
                                                             << QString();
    // The unsorted part in braces is dropped from the headword.
    QTest::newRow("unsorted part dropped from the headword") << "юзер{ы}\n\tx\n"
                                                             << "@ Юзер\n. x\n"
                                                             << QString();
    // Each optional part doubles the variants, so two parts give four. The order is: full, without
    // the first part, without the last part, and neither.
    QTest::newRow("optional parts give every variant, the full one first")
        << "(супер)юзер(ы)\n\tx\n"
        << "@ Суперюзеры\n@ Юзеры\n@ Суперюзер\n@ Юзер\n. x\n"
        << QString();
    // Dropping a part between two words leaves one space, not two.
    QTest::newRow("optional part between words leaves one space") << "кривые (очень) руки\n\tx\n"
                                                                  << "@ Кривые очень руки\n@ Кривые руки\n. x\n"
                                                                  << QString();
    // The braces are dropped, but the stress tag inside them still puts | before the stressed
    // letter.
    QTest::newRow("stress inside an unsorted part") << "ха{[']}ц{[/']}кер\n\tx\n"
                                                    << "@ Ха|цкер\n. x\n"
                                                    << QString();
    QTest::newRow("stress outside braces, and on the first letter") << "[']а[/']п\n\tx\n"
                                                                    << "@ |Ап\n. x\n"
                                                                    << QString();
    QTest::newRow("combining acute marks the stress") << "хаке\u0301р\n\tx\n"
                                                      << "@ Хак|ер\n. x\n"
                                                      << QString();
    // The unstressed and stressed spellings are the same word, and only the stressed one is kept.
    QTest::newRow("the same headword with and without stress is one, the stressed kept")
        << "хакер\nх{[']}а{[/']}кер\n\tx\n"
        << "@ Х|акер\n. x\n"
        << QString();
    QTest::newRow("escapes undone in headwords and bodies") << "a\\(b\\)\\{c\\}\\\\\n\t\\[x\\] \\<<y\\>> \\{{z\\}}\n"
                                                            << "@ a(b){c}\\\\\n. \\[x\\] <<y>> {{z}}\n"
                                                            << QString();
    // ~ becomes the first headword as written, in lower case. The following ы stays attached,
    // giving хакеры.
    QTest::newRow("~ in the body is the first headword as written") << "хакер\nхацкер\n\t~ и ~ы\n"
                                                                    << "@ Хакер\n@ Хацкер\n. хакер и хакеры\n"
                                                                    << QString();
    // A literal ~ is dropped from the text with one warning, since the word base marks links with
    // ~.
    QTest::newRow("a literal ~ cannot stay in a description") << "x\n\ta\\~b\n"
                                                              << "@ x\n. ab\n"
                                                              << "a ~ cannot stand in a description";
    // [mN] gives N TABs, [m] without a number gives one, and a line without [m] gives none.
    QTest::newRow("[mN] gives N indents, no [m] none") << "x\n\t[m1]a[/m]\n\t[m3]b[/m]\n\tc\n\t[m]d\n"
                                                       << "@ x\n. \ta\n. \t\t\tb\n. c\n. \td\n"
                                                       << QString();
    QTest::newRow("inner TAB is an indent") << "x\n\ta\tb\n"
                                            << "@ x\n. a\tb\n"
                                            << QString();
    // Both link forms become links by name, [text]. The card compiler then resolves them to
    // headwords.
    QTest::newRow("[ref] and << >> link to headwords") << "баг\n\tСм. [ref]глюк[/ref] и <<Глюк>>.\nглюк\n\tx\n"
                                                       << "@ Баг\n. См. [глюк] и [Глюк].\n\n@ Глюк\n. x\n"
                                                       << QString();
    // Глюк heads two cards, so the link gets the explicit id of the first. Баг is 0, so that Глюк
    // is #1.
    QTest::newRow("a link to a headword of several cards opens the first")
        << "баг\n\t<<глюк>>\nглюк\n\tодин\nглюк\n\tдва\n"
        << "@ Баг\n. [глюк](#1)\n\n@ Глюк\n. один\n\n@ Глюк\n. два\n"
        << QString();
    // The warning names the file and the line of the link.
    QTest::newRow("a link to no headword stays as text, with a warning")
        << "баг\n\tСм. [ref]ламер[/ref].\n"
        << "@ Баг\n. См. ламер.\n"
        << "fuzz.dsl:2: the link to ламер names no headword";
    // Without the escape, "(x)" right after "[баг]" would read as a link target.
    QTest::newRow("a parenthesis right after a link is escaped") << "баг\n\t<<баг>>(x)\n"
                                                                 << "@ Баг\n. [баг]\\(x)\n"
                                                                 << QString();
    // The link text loses the ~ and warns, but the target keeps it so that it still names the
    // headword x~y.
    QTest::newRow("a link to a headword holding ~ keeps its target") << "x\\~y\n\t<<x\\~y>>\n"
                                                                     << "@ x~y\n. [xy](x~y)\n"
                                                                     << "a ~ cannot stand in a description";
    QTest::newRow("a link target's runs of blanks are one space, as in headwords") << "a  b\n\t<<a  b>>\n"
                                                                                   << "@ a b\n. [a  b](a b)\n"
                                                                                   << QString();
    // The sub-card's ~ stands for the headword as it is, a(b), not for the text it was unescaped
    // from.
    QTest::newRow("~ in a sub-card headword stands for the headword as it is") << "a\\(b\\)\n\t@ ~c\n\td\n"
                                                                               << "@ a(b)\n. [a(b)c]\n\n@ a(b)c\n. d\n"
                                                                               << QString();
    QTest::newRow("formatting tags keep their text")
        << "x\n\t[b]b[/b][i]i[/i][u]u[/u][c]c[/c][c red]r[/c][sup]2[/sup][sub]1[/sub][trn]t[/trn][ex]e[/ex]"
           "[com]k[/com][p]p[/p][lang id=1049]l[/lang][*]s[/*][!trs]n[/!trs][t]f[/t]\n"
        << "@ x\n. biucr21tekplsnf\n"
        << QString();
    QTest::newRow("media and comments are dropped") << "x\n\ta[s]sound.wav[/s]b{{note}}c\n"
                                                    << "@ x\n. abc\n"
                                                    << QString();
    // Lines of only media or only a comment vanish. [m0][/m], which has no text, still leaves one
    // empty line.
    QTest::newRow("a line of only media or a comment leaves no line")
        << "x\n\ta\n\t[s]sound.wav[/s]\n\t{{note}}\n\t[m0][/m]\n"
        << "@ x\n. a\n.\n"
        << QString();
    // The empty line is kept because a card needs at least one description line to compile.
    QTest::newRow("a body of only media keeps one empty line") << "x\n\t[s]sound.wav[/s]\n"
                                                               << "@ x\n.\n"
                                                               << QString();
    // The comment's lines are dropped with it. The text before and after it stays on two separate
    // lines.
    QTest::newRow("a comment over several lines is dropped with them") << "x\n\ta {{one\ntwo\n}} b\n\tc\n"
                                                                       << "@ x\n. a\n. b\n. c\n"
                                                                       << QString();
    QTest::newRow("@ sub-card becomes a card, linked from where it stood")
        << "хакер\n\tЗнаток.\n\t@ ~ский\n\tО хакерах.\n\t@\n\tКонец.\n"
        << "@ Хакер\n. Знаток.\n. [хакерский]\n. Конец.\n\n@ Хакерский\n. О хакерах.\n"
        << QString();
    // Each character is replaced by its nearest Windows-1251 form. For example, U+2212 and U+2010
    // become -, U+202F becomes U+00A0, U+2012 becomes U+2013 and é becomes e. U+200B is dropped.
    QTest::newRow("typographic characters Windows-1251 lacks take their nearest form")
        << "x\n\t\u201Fa\u2033 b\u2212c\u2010d e\u202Ff\u200Bg \u2012 caf\u00E9\n"
        << "@ x\n. \"a\" b-c-d e\u00A0fg \u2013 cafe\n"
        << QString();
    QTest::newRow("what Windows-1251 holds is kept") << "x\n\t\u00ABa\u00BB \u2014 \u2026 \u201Eb\u201C \u2116\n"
                                                     << "@ x\n. \u00ABa\u00BB \u2014 \u2026 \u201Eb\u201C \u2116\n"
                                                     << QString();
    QTest::newRow("a character without a form is reported once, with its first line")
        << "x\n\ta\u2713\n\tb\u2713\n"
        << "@ x\n. a?\n. b?\n"
        << "fuzz.dsl:2: the character \u2713 (U+2713)";
    // Without the backslash, the card compiler would read " #12" as a word id.
    QTest::newRow("a caption that ends like a word id is escaped") << "x #12\n\ty\n"
                                                                   << "@ x \\#12\n. y\n"
                                                                   << QString();
    QTest::newRow("blanks at the end of a body line are dropped") << "x\n\ty  \t\n"
                                                                  << "@ x\n. y\n"
                                                                  << QString();
}

// After checking the cards and the warnings, the import is built. A compile fault would throw a
// SourceError from buildAndLoad and fail the row.
void TestDsl::importRules()
{
    QFETCH(QString, dsl);
    QFETCH(QString, cards);
    QFETCH(QString, warning);
    const DslImport imported = importDsl(dsl.toUtf8(), QStringLiteral("fuzz.dsl"));
    QCOMPARE(cardsOf(imported), cards);
    if (warning.isEmpty()) {
        QCOMPARE(imported.warnings, QStringList());
    } else {
        QCOMPARE(imported.warnings.size(), 1);
        QVERIFY2(imported.warnings.front().contains(warning), qPrintable(imported.warnings.front()));
    }
    const WordBase fields = buildAndLoad(imported.files);
}

// The same text, with «», an em dash and €, is imported from each Unicode form, with and without a
// byte order mark, and from Windows-1251 named in #SOURCE_CODE_PAGE.
void TestDsl::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("cards");

    const QString text = QStringLiteral("#NAME \"Сленг\"\r\n\r\nхакер\r\n\tЗнаток «железа» — 100 €.\r\n");
    const QString cards = QStringLiteral("@ Хакер\n. Знаток «железа» — 100 €.\n");
    QTest::newRow("UTF-16LE with a mark") << encoded(text, QStringConverter::Utf16LE, true) << "UTF-16LE" << cards;
    QTest::newRow("UTF-16LE without a mark") << encoded(text, QStringConverter::Utf16LE, false) << "UTF-16LE" << cards;
    QTest::newRow("UTF-16BE with a mark") << encoded(text, QStringConverter::Utf16BE, true) << "UTF-16BE" << cards;
    QTest::newRow("UTF-16BE without a mark") << encoded(text, QStringConverter::Utf16BE, false) << "UTF-16BE" << cards;
    QTest::newRow("UTF-8 with a mark") << encoded(text, QStringConverter::Utf8, true) << "UTF-8" << cards;
    QTest::newRow("UTF-8 without a mark") << encoded(text, QStringConverter::Utf8, false) << "UTF-8" << cards;
    QTest::newRow("Windows-1251 named by its DSL name")
        << toCp1251(QStringLiteral("#SOURCE_CODE_PAGE \"Cyrillic\"\n") + text) << "windows-1251" << cards;
    QTest::newRow("Windows-1251 named by its own name")
        << toCp1251(QStringLiteral("#SOURCE_CODE_PAGE \"windows-1251\"\n") + text) << "windows-1251" << cards;

    // Without a mark, only the few ASCII characters show UTF-16 by their zero bytes.
    const QString cyrillic = QStringLiteral("хакер\nхацкер\n\tзнаток-компьютерщик\n");
    // Cyrillic upper-case letters at the start of headwords show the same capitalisation as in the
    // mixed text.
    const QString cyrillicCards = QStringLiteral("@ Хакер\n@ Хацкер\n. знаток-компьютерщик\n");
    QTest::newRow("UTF-16LE without a mark, few ASCII characters")
        << encoded(cyrillic, QStringConverter::Utf16LE, false) << "UTF-16LE" << cyrillicCards;
    QTest::newRow("UTF-16BE without a mark, few ASCII characters")
        << encoded(cyrillic, QStringConverter::Utf16BE, false) << "UTF-16BE" << cyrillicCards;
}

// The import must report the encoding it detected, give no warnings and yield the same cards.
void TestDsl::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, cards);
    const DslImport imported = importDsl(bytes, QStringLiteral("fuzz.dsl"));
    QCOMPARE(imported.encoding, encoding);
    QCOMPARE(imported.warnings, QStringList());
    QCOMPARE(cardsOf(imported), cards);
}

// The header values become comment lines in wordbase.txt after the DSL file's name without its
// folder. #ICON_FILE is not carried over, and "edition = 1" is added.
void TestDsl::headerGoesIntoTheManifest()
{
    const DslImport imported
        = importDsl(QStringLiteral("#NAME \"Сленг\"\n#INDEX_LANGUAGE \"Russian\"\n"
                                   "#CONTENTS_LANGUAGE \"English\"\n#ICON_FILE \"x.bmp\"\n\nx\n\ty\n")
                        .toUtf8(),
                    QStringLiteral("dir/slang.dsl"));
    QCOMPARE(QString::fromUtf8(imported.files.at(QStringLiteral("wordbase.txt"))),
             QStringLiteral("# Imported from the DSL dictionary slang.dsl\n# Name: Сленг\n# Index language: Russian\n"
                            "# Contents language: English\nedition = 1\n"));
}

// A row's message is the beginning of either the thrown error or the first warning. Errors are
// rows where nothing can be imported, such as an empty file or a bad encoding.
void TestDsl::malformed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // the error, or the warning when the import goes on

    QTest::newRow("empty file") << QByteArray() << "fuzz.dsl: the file is empty";
    QTest::newRow("only a byte order mark") << QByteArray("\xFF\xFE") << "fuzz.dsl: the file is empty";
    // Blank lines, even mixed with spaces, TABs and CR, count as an empty file.
    QTest::newRow("only blank lines") << QByteArray("\n \t\r\n") << "fuzz.dsl: the file is empty";
    QTest::newRow("only headwords") << QByteArray("раз\nдва\n")
                                    << "fuzz.dsl: no card with a headword and a body: nothing to import";
    QTest::newRow("only a header") << QByteArray("#NAME \"x\"\n")
                                   << "fuzz.dsl: no card with a headword and a body: nothing to import";
    // An odd number of bytes cannot be UTF-16, so the import refuses the file before reading any
    // card.
    QTest::newRow("UTF-16 cut in half a character")
        << encoded(QStringLiteral("x\n\ty"), QStringConverter::Utf16LE, true) + 'A'
        << "fuzz.dsl: not valid UTF-16LE: the file ends in half a character";
    QTest::newRow("UTF-16 with a lone surrogate")
        << encoded(QStringLiteral("x\n\ty"), QStringConverter::Utf16LE, true) + QByteArray("\x00\xD8\n\x00", 4)
        << "fuzz.dsl:2:1: not valid UTF-16LE: a lone surrogate";
    QTest::newRow("UTF-8 mark over bytes that are not UTF-8")
        << QByteArray("\xEF\xBB\xBFx\n\t\xFF\n") << "fuzz.dsl:2:1: not valid UTF-8";
    QTest::newRow("unknown code page") << QByteArray("#SOURCE_CODE_PAGE \"Klingon\"\n\xE0\n\t\xE1\n")
                                       << "fuzz.dsl: unknown code page \"Klingon\" in #SOURCE_CODE_PAGE";

    QTest::newRow("header line without quotes")
        << QByteArray("#NAME Сленг\nx\n\ty\n") << "fuzz.dsl:1: the value of #NAME is not in quotes";
    QTest::newRow("body before any headword")
        << QByteArray("\tорфан\nx\n\ty\n") << "fuzz.dsl:1: a card body before any headword is left out";
    QTest::newRow("unknown tag") << QByteArray("x\n\ty [foo]z\n") << "fuzz.dsl:2: unknown tag [foo]";
    QTest::newRow("unclosed tag") << QByteArray("x\n\t[b]y\n\tz\n") << "fuzz.dsl:2: [b] is not closed in its card";
    QTest::newRow("closing tag without an opening one")
        << QByteArray("x\n\ty[/i]\n") << "fuzz.dsl:2: [/i] closes no [i]";
    QTest::newRow("[ unclosed on its line") << QByteArray("x\n\ty [b\n") << "fuzz.dsl:2: a [ is not closed";
    QTest::newRow("[ref] unclosed on its line") << QByteArray("x\n\t[ref]y\n") << "fuzz.dsl:2: [ref] is not closed";
    QTest::newRow("<< unclosed on its line") << QByteArray("x\n\t<<y\n") << "fuzz.dsl:2: a << link is not closed";
    QTest::newRow("comment unclosed at the end")
        << QByteArray("x\n\ty\n\t{{z\n") << "fuzz.dsl:3: a {{comment}} is not closed";
    QTest::newRow("headwords without a body amid cards")
        << QByteArray("x\n\ty\n\nz\n\nw\n\tv\n") << "fuzz.dsl:4: the headword z has no card body";
    QTest::newRow("a headword that is all unsorted part")
        << QByteArray("{x}\n\ty\nz\n\tw\n") << "fuzz.dsl:1: the headword is empty";
}

// Either outcome is accepted as long as the message matches. A run that neither throws nor warns
// fails on the empty warning list.
void TestDsl::malformed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    try {
        const DslImport imported = importDsl(bytes, QStringLiteral("fuzz.dsl"));
        QVERIFY2(!imported.warnings.isEmpty(), "no warning");
        QVERIFY2(imported.warnings.front().startsWith(message), qPrintable(imported.warnings.join(u'\n')));
    } catch (const SourceError &e) {
        QVERIFY2(e.text().startsWith(message), qPrintable(e.text()));
    }
}

// The nine headwords differ in script, case, a leading digit and ё, and appear out of search
// order. баг and бяка share one card. They must build into a dictionary with no warnings and 9
// words.
void TestDsl::importedCardsBuildInSearchOrder()
{
    // Cards in an order far from the search order, headwords of every kind of tab.
    const QString dsl = QStringLiteral("яблоко\n\tя\nёжик\n\tё\nzip\n\tz\nАрбуз\n\tа\nарка\n\tа\n"
                                       "1с\n\t1\nбаг\nбяка\n\t<<Яблоко>> <<zip>>\nБанан\n\tб\n");
    const DslImport imported = importDsl(dsl.toUtf8(), QStringLiteral("fuzz.dsl"));
    QCOMPARE(imported.warnings, QStringList());
    const WordBase fields = buildAndLoad(imported.files);
    QCOMPARE(dictionaryWarnings(fields.FDictionary), QStringList());
    QCOMPARE(fields.FDictionary.WordCount(), 9);
}

void TestDsl::folderIsWrittenWholeOrNotAtAll()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // Each DSL file is written straight into the temporary folder, beside where the output folder
    // goes.
    auto writeDsl = [&](const QString &name, const QByteArray &bytes) {
        QFile f(temp.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    writeDsl(QStringLiteral("good.dsl"), QByteArray("x\n\ty\n"));
    writeDsl(QStringLiteral("bad.dsl"), QByteArray("x\ny\n"));

    const QString out = temp.filePath(QStringLiteral("out"));
    // bad.dsl has only headwords, so the import throws, and the output folder must not exist
    // afterwards.
    QVERIFY_THROWS_EXCEPTION(SourceError, importDslToFolder(temp.filePath(QStringLiteral("bad.dsl")), out));
    QVERIFY(!QFileInfo::exists(out));

    // The good import writes the folder, and that folder must compile.
    const DslImport imported = importDslToFolder(temp.filePath(QStringLiteral("good.dsl")), out);
    QCOMPARE(imported.cards, 1);
    compileSource(out);
    // A folder that holds something is never written into.
    QVERIFY_THROWS_EXCEPTION(SourceError, importDslToFolder(temp.filePath(QStringLiteral("good.dsl")), out));
    // Nothing is left behind beside it.
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({"bad.dsl", "good.dsl", "out"}));
}

// The source carries a stressed headword, a link to a missing headword, an escaped ~, a leading
// escaped blank and an empty [m0][/m] line. The imported cards are built and exported again.
void TestDsl::exportForm()
{
    const DslImport source = importDsl(
        QStringLiteral(
            "х{[']}а{[/']}кер\nхацкер\n\t[m2]Знаток [ref]бага[/ref] {x} \\~ @a\n\nбаг\n\t\\ lead\n\t[m0][/m]\n")
            .toUtf8(),
        QStringLiteral("fuzz.dsl"));
    QCOMPARE(source.warnings.size(), 2); // the ~ and the link to бага
    const WordBase fields = buildAndLoad(source.files);
    QStringList notes;
    const QByteArray dsl = exportDsl(fields, notes);
    // The export is UTF-16LE with a byte order mark and CRLF line ends. Its header names the
    // edition.
    QVERIFY(dsl.startsWith("\xFF\xFE"));
    const QString text = QStringDecoder(QStringConverter::Utf16LE).decode(dsl.mid(2));
    // Cards come out in search order, Баг before Хакер. Stress is written back as {[']}…{[/']},
    // and indented lines as [mN]…[/m]. Braces and @ are escaped, and the dropped ~ leaves two
    // spaces.
    QCOMPARE(text, QStringLiteral("#NAME \"Brivela (edition 1)\"\r\n#INDEX_LANGUAGE \"Russian\"\r\n"
                                  "#CONTENTS_LANGUAGE \"Russian\"\r\n\r\n"
                                  "Баг\r\n\t\\ lead\r\n\t[m0][/m]\r\n\r\n"
                                  "Х{[']}а{[/']}кер\r\nХацкер\r\n\t[m2]Знаток бага \\{x\\}  \\@a[/m]\r\n"));
    // One note lists what DSL cannot hold and is left out of the export.
    QCOMPARE(notes.size(), 1);
    QVERIFY(notes.front().contains(QStringLiteral("are not part of DSL")));
}

// Each row is a card in the source format whose headword or description uses characters that DSL
// treats as markup.
void TestDsl::exportedTextReadsBack_data()
{
    QTest::addColumn<QString>("card"); // one card of our sources

    QTest::newRow("DSL markup in a headword") << "@ A{b}(c)[d]~e<f>@g#h^i\\\\j\n. x\n";
    QTest::newRow("stress on the first and the last letter") << "@ |Ab|c\n. x\n";
    QTest::newRow("DSL markup in a description") << "@ A\n. \\[b\\] {c} <<d>> @e \\\\ #f\n";
    QTest::newRow("a line that starts with blanks") << "@ A\n.   x\n. \t\ty\n";
    QTest::newRow("indents inside a line and empty lines") << "@ A\n. a\tb\n.\n. \t\n";
    QTest::newRow("links, one right before a parenthesis") << "@ A\n. [a](a) [b\\]c](a)\\(x)\n";
}

// A minimal import supplies the rest of a source folder, and the row's card is stored as
// words/01.txt. That base is exported, imported again and built. Its synonym groups and
// description texts must match the first build.
void TestDsl::exportedTextReadsBack()
{
    QFETCH(QString, card);
    SourceFiles files = importDsl("x\n\ty\n", QStringLiteral("fuzz.dsl")).files;
    files[QStringLiteral("words/01.txt")] = card.toUtf8();
    const WordBase fields = buildAndLoad(files);
    QStringList notes;
    const DslImport back = importDsl(exportDsl(fields, notes), QStringLiteral("fuzz.dsl"));
    const WordBase again = buildAndLoad(back.files);
    QCOMPARE(cardsByGroup(again.FDictionary), cardsByGroup(fields.FDictionary));
}

// The bundled base is exported and imported back. The only warnings allowed are for links that
// name no headword. The rebuilt base must have the same word count and, for each synonym group,
// the same description text, with no dictionary warnings.
void TestDsl::bundledWordBaseRoundTrip()
{
    const WordBase bundled = readWordBase(QStringLiteral(BRIVELA_BUNDLED_DAT));
    QStringList notes;
    const QByteArray dsl = exportDsl(bundled, notes);
    const DslImport imported = importDsl(dsl, QStringLiteral("bundled.dsl"));
    for (const QString &w : imported.warnings)
        QVERIFY2(w.contains(QStringLiteral("names no headword")), qPrintable(w));
    const WordBase back = buildAndLoad(imported.files);
    QCOMPARE(back.FDictionary.WordCount(), bundled.FDictionary.WordCount());
    const auto before = cardsByGroup(bundled.FDictionary);
    const auto after = cardsByGroup(back.FDictionary);
    QCOMPARE(after.size(), before.size());
    for (const auto &[group, text] : before) {
        const auto it = after.find(group);
        // If a group is missing, the failure names its first caption.
        QVERIFY2(it != after.end(), qPrintable(fromCp1251(*group.begin())));
        QCOMPARE(it->second, text);
    }
    QCOMPARE(dictionaryWarnings(back.FDictionary), QStringList());
}

void TestDsl::commandLine_data()
{
    QTest::addColumn<QByteArray>("dsl");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");

    QTest::newRow("good file") << QByteArray("x\n\ty\n") << 0 << QString();
    // Warnings go to standard error as "warning: " plus the warning text, and the exit code stays
    // 0.
    QTest::newRow("warnings go to standard error, the import goes on")
        << QByteArray("x\n\t[foo]y\n") << 0
        << "warning: in.dsl:2: unknown tag [foo]; kept as text wherever it appears\n";
    QTest::newRow("an empty file is an error") << QByteArray() << 1 << "in.dsl: the file is empty\n";
    QTest::newRow("a file of only headwords is an error")
        << QByteArray("x\ny\n") << 1 << "in.dsl: no card with a headword and a body: nothing to import\n";
}

void TestDsl::commandLine()
{
    QFETCH(QByteArray, dsl);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QFile in(temp.filePath(QStringLiteral("in.dsl")));
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(dsl);
    in.close();

    const auto tool = [&](const QStringList &args) {
        return runProcess(QStringLiteral(BRIVELA_BASE_EXE), args, {}, 60000, temp.path());
    };
    const ProcessRun imported = tool({"import-dsl", "in.dsl", "-o", "src"});
    QVERIFY(imported.finished);
    QCOMPARE(imported.exitCode, exitCode);
    QCOMPARE(QString::fromUtf8(imported.err), err);
    // The source folder must exist exactly when the import succeeded.
    QCOMPARE(QFileInfo::exists(temp.filePath(QStringLiteral("src"))), exitCode == 0);
    if (exitCode != 0)
        return;

    // For a fresh import, the export's only note counts zero guide-table rows, anecdotes, banners
    // and refused words. Standard error must hold exactly that one line.
    QCOMPARE(tool({"build", "src", "-o", "x.dat"}).exitCode, 0);
    const ProcessRun exported = tool({"export-dsl", "x.dat", "-o", "out.dsl"});
    QCOMPARE(exported.exitCode, 0);
    QCOMPARE(QString::fromUtf8(exported.err),
             QStringLiteral("note: the guide tables (0 rows), 0 anecdotes, 0 banners and 0 refused words are not "
                            "part of DSL: left out\n"));
    QVERIFY(QFileInfo(temp.filePath(QStringLiteral("out.dsl"))).size() > 0);
}

QTEST_GUILESS_MAIN(TestDsl)
#include "tst_dsl.moc"
