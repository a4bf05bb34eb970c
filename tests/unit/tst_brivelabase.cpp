// The brivela-base tool as its users run it: commands, exit codes, where the
// output goes, and the bundled word base.
#include "processrunner.h"
#include "sourcefolder.h"

#include "wordbase/container.h"

#include <QTemporaryDir>
#include <QTest>

using namespace fixture;

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool built at BRIVELA_BASE_EXE and decodes both streams as UTF-8. A run that did not
// finish or did not exit normally gives the default Run: exit code -1 and empty streams. No test
// expects -1, so a hang or crash fails the exit-code check instead of passing quietly with empty
// text.
Run brivelaBase(const QStringList &args)
{
    const ProcessRun run = runProcess(QStringLiteral(BRIVELA_BASE_EXE), args);
    if (!run.finished || run.status != QProcess::NormalExit)
        return {};
    return {run.exitCode, QString::fromUtf8(run.out), QString::fromUtf8(run.err)};
}

} // namespace

class TestBrivelaBase : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this before every other slot. It builds the small word base that
    // buildCheckShowUnpack reads through m_base.
    void initTestCase();
    void usage_data();
    void usage();
    void buildCheckShowUnpack();
    void checkWarnsPassByPass();
    void brokenSourceWritesNothing();
    void bundledWordBase();
    void findAndSuggest_data();
    void findAndSuggest();

private:
    QTemporaryDir m_temp;
    // The warning comes from the link to word id 7, which lies beyond the three headwords the
    // source holds.
    QString m_base; // a small word base with one warning
};

void TestBrivelaBase::initTestCase()
{
    QVERIFY(m_temp.isValid());
    Files files = minimalSource();
    // The file holds two cards. The first has two stressed headwords sharing one indented
    // description with a link by id (#7); the second is Баг. That makes 3 words, matching the
    // summary expected below.
    files["words/a.txt"] = "@ Х|акер\n@ Х|ацкер\n> \tЗнаток [компьютеров](#7).\n\n@ Баг\n. Ошибка.\n";
    QVERIFY(writeFiles(m_temp.filePath("src"), files));
    m_base = m_temp.filePath("small.dat");
    // Building must write nothing to standard error, although the #7 link makes check warn. The
    // summary line on standard output starts with the output path.
    const Run built = brivelaBase({"build", m_temp.filePath("src"), "-o", m_base});
    QCOMPARE(built.err, QString());
    QCOMPARE(built.exitCode, 0);
    QCOMPARE(built.out, m_base + ": 1 edition, 3 words, 0 anecdotes\n");
}

// Each row covers one invocation. Help gives exit code 0 and prints on standard output. Usage
// mistakes give exit code 2 and runtime failures such as a missing or oversized file give 1, both
// on standard error.
void TestBrivelaBase::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("onStdout"); // where the text goes: stdout, else stderr
    QTest::addColumn<QString>("text");

    QTest::newRow("no arguments") << QStringList {} << 2 << false << "Usage: brivela-base COMMAND";
    QTest::newRow("tool help") << QStringList {"--help"} << 0 << true << "unpack";
    QTest::newRow("build help") << QStringList {"build", "--help"} << 0 << true
                                << "Usage: brivela-base build SRC -o FILE";
    QTest::newRow("unpack help") << QStringList {"unpack", "-h"} << 0 << true
                                 << "Usage: brivela-base unpack FILE -o SRC";
    QTest::newRow("check help") << QStringList {"check", "--help"} << 0 << true << "Usage: brivela-base check FILE";
    QTest::newRow("show help") << QStringList {"show", "--help"} << 0 << true << "Usage: brivela-base show FILE TEXT";
    QTest::newRow("dump help") << QStringList {"dump", "--help"} << 0 << true << "Usage: brivela-base dump FILE";
    QTest::newRow("find help") << QStringList {"find", "--help"} << 0 << true
                               << "Usage: brivela-base find FILE QUERY [--limit N]";
    QTest::newRow("suggest help") << QStringList {"suggest", "-h"} << 0 << true
                                  << "Usage: brivela-base suggest FILE TEXT";
    // "find a" gives FILE but leaves out QUERY.
    QTest::newRow("find without QUERY") << QStringList {"find", "a"} << 2 << false << "Usage";
    // A limit of 0 is refused as a usage error. So is a value that is no number, given in the
    // --limit=VALUE spelling. Both messages name --limit.
    QTest::newRow("find with a limit of 0")
        << QStringList {"find", "a", "b", "--limit", "0"} << 2 << false << "--limit";
    QTest::newRow("find with a limit that is no number")
        << QStringList {"find", "a", "b", "--limit=x"} << 2 << false << "--limit";
    // A missing file is a runtime failure (1), not a usage error, even though the arguments are
    // well formed.
    QTest::newRow("find in a missing file")
        << QStringList {"find", "/nonexistent/b.dat", "винт"} << 1 << false << "Cannot open file";
    QTest::newRow("suggest in a missing file")
        << QStringList {"suggest", "/nonexistent/b.dat", "винт"} << 1 << false << "Cannot open file";
    QTest::newRow("unknown command") << QStringList {"frobnicate"} << 2 << false << "unknown command";
    QTest::newRow("build without -o") << QStringList {"build", "src"} << 2 << false << "-o";
    QTest::newRow("build without SRC") << QStringList {"build", "-o", "x.dat"} << 2 << false << "Usage";
    QTest::newRow("unpack without -o") << QStringList {"unpack", "x.dat"} << 2 << false << "Usage";
    QTest::newRow("check with two files") << QStringList {"check", "a", "b"} << 2 << false << "Usage";
    // The message names the unknown option, here "bogus".
    QTest::newRow("unknown option") << QStringList {"check", "--bogus", "a"} << 2 << false << "bogus";
    QTest::newRow("show without TEXT") << QStringList {"show", "a"} << 2 << false << "Usage";
    QTest::newRow("check of a missing file") << QStringList {"check", "/nonexistent/brivela.dat"} << 1 << false
                                             << "Cannot open file /nonexistent/brivela.dat";
    QTest::newRow("unpack of a missing file")
        << QStringList {"unpack", "/nonexistent/b.dat", "-o", "/nonexistent/src"} << 1 << false << "Cannot open file";
    // A device has no size and may never end: read only up to the limit.
    QTest::newRow("check of an endless device")
        << QStringList {"check", "/dev/zero"} << 1 << false << "Файл brivela.dat слишком велик";
    // The oversized input is reported with exit code 1 although the output folder could not be
    // created either.
    QTest::newRow("unpack of an endless device") << QStringList {"unpack", "/dev/zero", "-o", "/nonexistent/src"} << 1
                                                 << false << "Файл brivela.dat слишком велик";
    // The error names the missing source folder.
    QTest::newRow("build of a missing folder")
        << QStringList {"build", "/nonexistent/src", "-o", "/nonexistent/b.dat"} << 1 << false << "/nonexistent/src";
}

// Checks three things: the exit code, that the expected text appears on the stream the row names,
// and that the other stream stays empty. Help text must not also reach standard error, and an
// error must print nothing on standard output. On failure, both streams are printed.
void TestBrivelaBase::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(bool, onStdout);
    QFETCH(QString, text);
    const Run run = brivelaBase(args);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2((onStdout ? run.out : run.err).contains(text), qPrintable(run.out + run.err));
    QVERIFY2((onStdout ? run.err : run.out).isEmpty(), qPrintable(run.out + run.err));
}

// Reads the base that initTestCase built.
void TestBrivelaBase::buildCheckShowUnpack()
{
    // check exits 0 despite the warning. The summary goes to standard output and exactly one
    // warning line goes to standard error.
    const Run check = brivelaBase({"check", m_base});
    QCOMPARE(check.exitCode, 0);
    QCOMPARE(check.out, QString("1 edition, 3 words, 0 anecdotes\n"));
    QCOMPARE(check.err.count('\n'), 1);
    QVERIFY2(check.err.startsWith("warning: ") && check.err.contains("word id 7"), qPrintable(check.err));

    // An upper-case beginning, ХАЦ, selects Хацкер. In the expected text, the stress mark is a
    // combining acute after the stressed letter. The TAB indent shows as four spaces, the link
    // keeps only its bracketed text, and the card's other headword appears under Синонимы.
    const Run show = brivelaBase({"show", m_base, "ХАЦ"});
    QCOMPARE(show.exitCode, 0);
    QCOMPARE(show.out, QString::fromUtf8("Ха\u0301цкер\n\n    Знаток [компьютеров].\n\nСинонимы:\n[Хакер]\n"));
    QCOMPARE(show.err, QString());

    // No word of the small base matches юзер. The exit code is 1, nothing goes to standard output,
    // and the error contains the capital Ю.
    const Run noTab = brivelaBase({"show", m_base, "юзер"});
    QCOMPARE(noTab.exitCode, 1);
    QCOMPARE(noTab.out, QString());
    QVERIFY2(noTab.err.contains("Ю"), qPrintable(noTab.err));

    // ✓ has no Windows-1251 form, so show fails with 1 and names that encoding.
    const Run notCp1251 = brivelaBase({"show", m_base, "✓"});
    QCOMPARE(notCp1251.exitCode, 1);
    QVERIFY(notCp1251.err.contains("Windows-1251"));

    const QString src = m_temp.filePath("unpacked");
    // Unpacking writes a source folder whose word file is named 02-b.txt rather than the a.txt it
    // was built from.
    const Run unpack = brivelaBase({"unpack", m_base, "-o", src});
    QCOMPARE(unpack.exitCode, 0);
    QCOMPARE(unpack.err, QString());
    QVERIFY(QFileInfo(src + "/words/02-b.txt").isFile());
    // A second unpack into the now non-empty folder must fail with 1 rather than overwrite it.
    const Run again = brivelaBase({"unpack", m_base, "-o", src});
    QCOMPARE(again.exitCode, 1);
    QVERIFY(again.err.contains("not an empty folder"));

    // Building the unpacked sources gives a byte-identical file, although the file names differ
    // from the first sources.
    const QString rebuilt = m_temp.filePath("rebuilt.dat");
    QCOMPARE(brivelaBase({"build", src, "-o", rebuilt}).exitCode, 0);
    QCOMPARE(readFile(rebuilt), readFile(m_base));
}

// The description pass and the house rules' pass run side by side; their
// warnings still come in the order of the passes.
void TestBrivelaBase::checkWarnsPassByPass()
{
    Files files = minimalSource();
    // Хакер has no | mark, and its description links to the missing id 7. This gives exactly one
    // warning from each pass.
    files["words/a.txt"] = "@ Хакер\n> \tЗнаток [компьютеров](#7).\n";
    const QString src = m_temp.filePath("passes");
    QVERIFY(writeFiles(src, files));
    const QString base = m_temp.filePath("passes.dat");
    QCOMPARE(brivelaBase({"build", src, "-o", base}).exitCode, 0);
    const Run check = brivelaBase({"check", base});
    QCOMPARE(check.exitCode, 0);
    // The warnings are split by line. The link warning from the description pass must come before
    // the stress-mark warning from the house rules' pass.
    const QStringList warnings = check.err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(warnings.size(), 2);
    QVERIFY2(warnings[0].contains("points to word id 7"), qPrintable(check.err));
    QVERIFY2(warnings[1].contains("stress marks"), qPrintable(check.err));
}

// Uses its own temporary folder so that the failed build cannot touch m_temp.
void TestBrivelaBase::brokenSourceWritesNothing()
{
    QTemporaryDir temp;
    Files files = minimalSource();
    files["words/a.txt"] = "@ А\n. [Б]\n";
    QVERIFY(writeFiles(temp.filePath("src"), files));
    const Run run = brivelaBase({"build", temp.filePath("src"), "-o", temp.filePath("out.dat")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    // The fault line starts with the word file's full path and then line:column.
    QVERIFY2(run.err.startsWith(temp.filePath("src/words/a.txt") + ":2:4: "), qPrintable(run.err));
    // A failed build must leave no output file at all, not even a partial one.
    QVERIFY(!QFileInfo::exists(temp.filePath("out.dat")));
}

void TestBrivelaBase::bundledWordBase()
{
    QTemporaryDir temp;
    const QString first = temp.filePath("first.dat");
    const QString second = temp.filePath("second.dat");
    // Building the bundled sources twice into two files checks that the build is deterministic.
    for (const QString &out : {first, second}) {
        const Run run = brivelaBase({"build", BRIVELA_WORDBASE_DIR, "-o", out});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    }
    QVERIFY(!readFile(first).isEmpty());
    QCOMPARE(readFile(first), readFile(second));
    // The build's own brivela.dat is the same file.
    QCOMPARE(readFile(BRIVELA_BUNDLED_DAT), readFile(first));

    const Run check = brivelaBase({"check", first});
    QCOMPARE(check.exitCode, 0);
    QCOMPARE(check.err, QString());
}

// find and suggest on the bundled word base: the card that means an inflected
// query comes first, and misspellings lead to the word meant.
void TestBrivelaBase::findAndSuggest_data()
{
    QTest::addColumn<QStringList>("args"); // the word base goes in after the command
    QTest::addColumn<QString>("outStart"); // empty: nothing on standard output
    QTest::addColumn<int>("lines"); // how many lines standard output has; -1: any
    QTest::addColumn<QString>("err"); // in standard error; empty: nothing there

    QTest::newRow("find видеокарты") << QStringList {"find", "видеокарты"}
                                     << "Видю\u0301ха, Видю\u0301шка, Видя\u0301ха\tВидеокарта. " << -1 << "";
    QTest::newRow("find клавиатуры") << QStringList {"find", "клавиатуры"} << "Кла\u0301ва, Кла\u0301вка\tКлавиатура. "
                                     << -1 << "";
    QTest::newRow("find жёсткого диска") << QStringList {"find", "жёсткого диска"}
                                         << "Винт, Винче\u0301стер\tЖёсткий диск. " << -1 << "";
    QTest::newRow("find with a limit") << QStringList {"find", "клавиатуры", "--limit", "2"}
                                       << "Кла\u0301ва, Кла\u0301вка\t" << 2 << "";
    // A query with no result still exits 0. It leaves standard output empty and reports "nothing
    // found" with the query on standard error.
    QTest::newRow("find nothing") << QStringList {"find", "абырвалг"} << "" << 0 << "абырвалг: nothing found";
    QTest::newRow("find an empty query") << QStringList {"find", ""} << "" << 0 << "nothing found";
    // Unlike show, which exits 1 on characters outside Windows-1251, find treats them as a query
    // that finds nothing.
    QTest::newRow("find outside Windows-1251") << QStringList {"find", "✓ 😀"} << "" << 0 << "nothing found";
    // suggest prints one headword a line, the closest first.
    QTest::newRow("suggest видуха") << QStringList {"suggest", "видуха"} << "Видю\u0301ха\nВидя\u0301ха\n" << -1 << "";
    QTest::newRow("suggest rkfdf") << QStringList {"suggest", "rkfdf"} << "Кла\u0301ва\n" << -1 << "";
    // A query that already begins a headword gets no suggestion, and the reason goes to standard
    // error.
    QTest::newRow("suggest a headword's beginning")
        << QStringList {"suggest", "видю"} << "" << 0 << "видю: begins a headword, nothing to suggest";
    QTest::newRow("suggest for nonsense")
        << QStringList {"suggest", "qqqqqqqq"} << "" << 0 << "qqqqqqqq: no suggestions";
}

// Every row must exit 0, including those that find or suggest nothing.
void TestBrivelaBase::findAndSuggest()
{
    QFETCH(QStringList, args);
    QFETCH(QString, outStart);
    QFETCH(int, lines);
    QFETCH(QString, err);
    // The rows leave the word base out, so it goes in as the second argument, right after the
    // command.
    args.insert(1, QStringLiteral(BRIVELA_BUNDLED_DAT));
    const Run run = brivelaBase(args);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(outStart.isEmpty() ? run.out.isEmpty() : run.out.startsWith(outStart), qPrintable(run.out));
    // A row's own line count is checked exactly; for example, "--limit 2" must give 2 lines.
    // Otherwise, any output must stay within 20 lines.
    if (lines >= 0)
        QCOMPARE(run.out.count(u'\n'), lines);
    else
        QVERIFY(run.out.count(u'\n') <= 20);
    // When the row expects no text on standard error, the stream must be empty; otherwise it must
    // contain the row's text.
    QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.contains(err), qPrintable(run.err));
    // One line a card: headwords, a TAB, the snippet.
    if (args.front() == QLatin1String("find"))
        for (const QString &line : run.out.split(u'\n', Qt::SkipEmptyParts))
            QCOMPARE(line.count(u'\t'), 1);
}

QTEST_GUILESS_MAIN(TestBrivelaBase)
#include "tst_brivelabase.moc"
