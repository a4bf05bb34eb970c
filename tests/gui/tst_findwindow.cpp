// Finding in the window: "Find in descriptions" with its results, and the
// "did you mean" line under the search box.
#include "app/brivela.h"
#include "app/findwindow.h"
#include "app/navigationhistory.h"
#include "app/suggestionline.h"
#include "dialogautocloser.h"
#include "mainwindowparts.h"
#include "testwindows.h"
#include "testwordbase.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// Headwords by word id: Видю|ха 0, Видя|ха 1, Джиф|орс 2, Кл|ава 3, Кл|авка 4,
// Винт 5, Г|еймер 6.
TestWordBase findBase()
{
    TestWordBase base;
    const int video = base.addDescription({QStringLiteral(">\tВидеокарта. Для игр важнее"), QStringLiteral(".всего.")});
    const int geforce = base.addDescription({QStringLiteral(".\tВидеокарта NVIDIA GeForce, как её зовут у нас.")});
    const int keyboard = base.addDescription({QStringLiteral(".\tКлавиатура компьютера.")});
    const int disk = base.addDescription({QStringLiteral(".\tЖёсткий диск.")});
    const int gamer = base.addDescription({QStringLiteral(".\tИгрок. Ему нужна хорошая видеокарта.")});
    base.addWord(QStringLiteral("Видю|ха"), video);
    base.addWord(QStringLiteral("Видя|ха"), video);
    base.addWord(QStringLiteral("Джиф|орс"), geforce);
    base.addWord(QStringLiteral("Кл|ава"), keyboard);
    base.addWord(QStringLiteral("Кл|авка"), keyboard);
    base.addWord(QStringLiteral("Винт"), disk);
    base.addWord(QStringLiteral("Г|еймер"), gamer);
    base.refused = {QStringLiteral("превед")};
    return base;
}

QStringList resultNames(FindWindow *find)
{
    QStringList names;
    const QAbstractItemModel *model = find->resultList()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data(Qt::AccessibleTextRole).toString().section(u':', 0, 0);
    return names;
}

} // namespace

class TestFindWindow : public QObject
{
    Q_OBJECT

    TestWindows m_windows;

    std::unique_ptr<TBrivela> open(const TestWordBase &base = findBase())
    {
        return m_windows.open(base, TestWindows::Activation::Activate);
    }

    // Ctrl+Shift+F on the main window; the find window, shown, its index
    // ready unless `waitForIndex` is false.
    static FindWindow *openFind(TBrivela &w, bool waitForIndex = true)
    {
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        FindWindow *find = w.findWindow();
        if (find) {
            QApplication::setActiveWindow(find);
            if (waitForIndex && !QTest::qWaitFor([&] { return find->indexBuilt(); }, 5000))
                qWarning("the index was not built");
        }
        return find;
    }

private slots:
    void command()
    {
        auto w = open();
        QAction *action = w->FindInDescriptions1;
        QVERIFY(w->findChild<QMenu *>(QStringLiteral("CustomItem1"))->actions().contains(action));
        QVERIFY(w->findChild<QToolBar *>(QStringLiteral("TeToolBar1"))->actions().contains(action));
        QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));

        FindWindow *find = openFind(*w, false);
        QVERIFY(find && find->isVisible());
        // The index is built on other threads once the window is open (it
        // is taken in as events are handled): a query typed meanwhile says
        // so, and runs when the index is ready.
        QVERIFY(!find->indexBuilt());
        typeText(find->queryBox(), QStringLiteral("видеокарты"));
        QCOMPARE(find->countLabel()->text(), QStringLiteral("Строится указатель слов..."));
        QCOMPARE(find->resultList()->model()->rowCount(), 0);
        QVERIFY(QTest::qWaitFor([&] { return find->indexBuilt(); }, 5000));
        QCOMPARE(find->countLabel()->text(), QStringLiteral("Найдено карточек: 3"));
        QCOMPARE(find->resultList()->model()->rowCount(), 3);
        QVERIFY(QTest::qWaitFor([&] { return find->queryBox()->hasFocus(); }, 2000));
        QCOMPARE(find->resultList()->accessibleName(), QStringLiteral("Найденные карточки"));
        QCOMPARE(find->queryBox()->accessibleName(), QStringLiteral("Найти в описаниях"));
    }

    // The index being built reads the dictionary: closing the program then
    // waits for it instead of freeing what it reads.
    void closeWhileIndexing()
    {
        TestWordBase base;
        for (int i = 0; i < 20000; ++i) {
            const int d
                = base.addDescription({QStringLiteral(".\tКарточка %1: видеокарта, клавиатура и диск.").arg(i)});
            base.addWord(QStringLiteral("Слово%1").arg(i), d);
        }
        auto w = open(base);
        FindWindow *find = openFind(*w, false);
        QVERIFY(find && !find->indexBuilt());
        w.reset();
    }

    // Results as the query is typed, best first, and the count said.
    void results_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QString>("count");
        QTest::newRow("inflected") << "видеокарты" << QStringList {"Видюха, Видяха", "Джифорс", "Геймер"}
                                   << "Найдено карточек: 3";
        QTest::newRow("headword in another case") << "клавой" << QStringList {"Клава, Клавка"} << "Найдено карточек: 1";
        QTest::newRow("phrase") << "\"жёсткого диска\"" << QStringList {"Винт"} << "Найдено карточек: 1";
        QTest::newRow("nothing") << "абырвалг" << QStringList {} << "Ничего не найдено";
        QTest::newRow("no words") << "  " << QStringList {} << "";
    }
    void results()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, cards);
        QFETCH(QString, count);
        auto w = open();
        FindWindow *find = openFind(*w);
        typeText(find->queryBox(), query);
        QCOMPARE(resultNames(find), cards);
        QCOMPARE(find->countLabel()->text(), count);
        QCOMPARE(find->resultList()->accessibleDescription(), count);
    }

    // Enter, or a click, shows the card's word in the main window: its tab,
    // list row and description, and one more step in the history.
    void chooseShowsTheWord_data()
    {
        QTest::addColumn<bool>("click");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Enter in the query box") << false << -1 << "В/0/Видеокарта.";
        QTest::newRow("Enter in the query box, another tab") << false << -2 << "К/0/Клавиатура";
        QTest::newRow("Enter on the third result") << false << 2 << "Г/0/Игрок.";
        QTest::newRow("click on the second result") << true << 1 << "Д/0/Видеокарта";
    }
    void chooseShowsTheWord()
    {
        QFETCH(bool, click);
        QFETCH(int, row);
        QFETCH(QString, shown);
        auto w = open();
        const qsizetype steps = w->history().words().size();
        FindWindow *find = openFind(*w);
        typeText(find->queryBox(), row == -2 ? QStringLiteral("клавиатурой") : QStringLiteral("видеокартой"));
        QListView *results = find->resultList();
        if (click) {
            const QRect r = results->visualRect(results->model()->index(row, 0));
            QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, r.center());
        } else if (row < 0) { // the first result
            QTest::keyClick(find->queryBox(), Qt::Key_Return);
        } else {
            QTest::keyClick(find->queryBox(), Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), results);
            for (int i = 0; i < row; ++i)
                QTest::keyClick(results, Qt::Key_Down);
            QTest::keyClick(results, Qt::Key_Return);
        }
        QCOMPARE(QStringLiteral("%1/%2/%3").arg(currentTab(*w)).arg(currentRow(*w)).arg(firstWord(*w)), shown);
        // Видюха is on show from the start: showing it again is no new step.
        QCOMPARE(w->history().words().size(), steps + (shown.startsWith(u'В') ? 0 : 1));
        QVERIFY(find->isVisible());
    }

    // The line under the search box for a text that begins no headword.
    void suggestions_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("one letter wrong") << "видуха" << QStringList {"Видюха", "Видяха"};
        QTest::newRow("other keyboard layout") << "rkfdf" << QStringList {"Клава", "Клавка"};
        QTest::newRow("begins a headword") << "видю" << QStringList {};
        QTest::newRow("nothing near") << "щщщщщщ" << QStringList {};
        QTest::newRow("refused word: the warning, then nothing") << "превед" << QStringList {};
    }
    void suggestions()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        auto w = open();
        DialogAutoCloser closer(0);
        typeText(edit(*w), typed);
        QStringList names;
        for (const auto &s : w->suggestionLine()->suggestions())
            names << s.second;
        QCOMPARE(names, offered);
        QCOMPARE(w->suggestionLine()->isVisible(), !offered.isEmpty());
        QCOMPARE(closer.closed().size(), typed == u"превед" ? 1 : 0);
        // The line takes the foot of the word list, which keeps its chosen row in sight.
        QListView *words = list(*w);
        if (offered.isEmpty()) {
            QCOMPARE(words->geometry(), QRect(8, 40, 177, 276));
            return;
        }
        const QRect line = w->suggestionLine()->geometry();
        QCOMPARE(words->geometry().bottom() + 1, line.top());
        QCOMPARE(line.bottom(), 315);
        if (words->currentIndex().isValid())
            QVERIFY(words->viewport()->rect().contains(words->visualRect(words->currentIndex())));
        QVERIFY(w->suggestionLine()->text().startsWith(QStringLiteral("Может быть: <a href=")));
        // The search box keeps its text and its own selection.
        QCOMPARE(edit(*w)->text(), typed);
        QVERIFY(!edit(*w)->hasSelectedText());
        QCOMPARE(edit(*w)->cursorPosition(), typed.size());
    }

    // A suggestion opens by keyboard alone: Tab from the search box into the
    // line, Tab on to the link wanted, Enter.
    void suggestionByKeyboard_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first link") << 1 << "К/0/Клавиатура";
        QTest::newRow("second link") << 2 << "К/1/Клавиатура";
    }
    void suggestionByKeyboard()
    {
        QFETCH(int, tabs);
        QFETCH(QString, shown);
        auto w = open();
        edit(*w)->setFocus();
        typeText(edit(*w), QStringLiteral("rkfdf"));
        const qsizetype steps = w->history().words().size();
        for (int i = 0; i < tabs; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), w->suggestionLine());
        }
        QTest::keyClick(w->suggestionLine(), Qt::Key_Return);
        QCOMPARE(QStringLiteral("%1/%2/%3").arg(currentTab(*w)).arg(currentRow(*w)).arg(firstWord(*w)), shown);
        QCOMPARE(w->history().words().size(), steps + 1);
        QCOMPARE(edit(*w)->text(), QStringLiteral("rkfdf"));
    }
};

QTEST_MAIN(TestFindWindow)
#include "tst_findwindow.moc"
