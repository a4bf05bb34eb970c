// The real main window over small word bases written for each test: the form,
// the load and its hand-over, browsing by tab, search, links and banners.
#include "app/brivela.h"
#include "dialogautocloser.h"
#include "mainwindowparts.h"
#include "testwindows.h"
#include "testwordbase.h"
#include "text/cp1251.h"
#include "urlcatcher.h"
#include "view/descriptionpane.h"
#include "view/gifanimator.h"
#include "view/lettertabcontrol.h"
#include "view/skin.h"
#include "wordbase/banner.h"
#include "wordbase/container.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMovie>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// Headwords by word id: А|дмин 0, Апгр|ейд 1, Б|аг 2, Гл|юк 3, Х|акер 4,
// Х|ацкер 5, |Юзер 6, faq 7, Ар|хив 8, Юз|ать 9. Each description starts with its own
// word, so the first label tells which description is on show.
TestWordBase standardBase()
{
    // Most tests below use this base, so the tabs, rows and words they expect all follow from what
    // is added here and in what order.
    TestWordBase base;
    // The status line reports this number as "7 edition" once the load is done.
    base.edition = 7;
    // In a description line, {n:text} makes the text a link with tag n; the links test finds such
    // labels by tag and by their pointing-hand cursor.
    const int admin
        = base.addDescription({QStringLiteral(">Админ и {4:хакер} в одном лице"), QStringLiteral(".второй ряд")});
    const int upgrade = base.addDescription({QStringLiteral(".Апгрейд железа, см. {8:архив}")});
    // This one description holds every kind of link the links test clicks: 4 is a word id, -1
    // opens the smileys, 99 is no word id, -5 is another negative id.
    const int bug = base.addDescription(
        {QStringLiteral(".Баг виноват {4:хакер}, смайлик {-1:тут}, пропавшее {99:слово}, странное {-5:нечто}")});
    const int hacker = base.addDescription({QStringLiteral(".Хакер знает всё")});
    const int user = base.addDescription({QStringLiteral(".Юзер пользуется")});
    const int faq = base.addDescription({QStringLiteral(".Частые вопросы")});
    const int archive = base.addDescription({QStringLiteral(".Архив файлов")});
    base.addWord(QStringLiteral("А|дмин"), admin);
    base.addWord(QStringLiteral("Апгр|ейд"), upgrade);
    base.addWord(QStringLiteral("Б|аг"), bug);
    // Гл|юк shares the bug description, so the Г tab shows Баг as its first word.
    base.addWord(QStringLiteral("Гл|юк"), bug);
    base.addWord(QStringLiteral("Х|акер"), hacker);
    base.addWord(QStringLiteral("Х|ацкер"), hacker);
    // The bar stands before the stressed letter; here that is the first letter, which the search
    // row "stress on the first letter" relies on.
    base.addWord(QStringLiteral("|Юзер"), user);
    // The one Latin headword, the only word of the @ tab.
    base.addWord(QStringLiteral("faq"), faq);
    base.addWord(QStringLiteral("Ар|хив"), archive);
    // Added last but sorted with |Юзер, which gives the Ю tab two words, the same count as Х.
    base.addWord(QStringLiteral("Юз|ать"), user);
    // Two anecdotes give "2 anecdotes" in the status line and the pool {0, 1} in the anecdote
    // deck.
    base.anecdotes = {QStringLiteral("Первый"), QStringLiteral("Второй")};
    // Banner order is red, green, blue; the rotation index counts in this order and wraps from 2
    // back to 0.
    base.banners
        = {{fixture("banner-red.gif"), QStringLiteral("Красный"), QStringLiteral("https://example.org/red")},
           {fixture("banner-green.gif"), QStringLiteral("Зелёный"), QStringLiteral("https://example.org/green")},
           {fixture("banner-blue.gif"), QStringLiteral("Синий"), QStringLiteral("https://example.org/blue")}};
    // "апгрейдер" starts with a real headword, so the search moves through the list before the
    // warning comes.
    base.refused = {QStringLiteral("превед"), QStringLiteral("ужоснах"), QStringLiteral("апгрейдер")};
    return base;
}

// Clicks a widget through its window, as the windowing system delivers a
// click: the widget gets the release only if it took the press.
void clickThroughWindow(QWidget *widget)
{
    // Sending the click to the window handle lets Qt find the widget under the point, as a real
    // click would, instead of handing the events straight to the widget.
    QWidget *top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, widget->rect().center()));
}

// Reports the text of a label each time it is painted.
class PaintWatcher : public QObject
{
public:
    // The watcher filters the label's events but does not own the label, and it stops seeing
    // paints once it is destroyed.
    PaintWatcher(QLabel *label, std::function<void(const QString &)> onPaint) : m_onPaint(std::move(onPaint))
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The cast holds because the constructor installs the filter only on a QLabel.
        if (event->type() == QEvent::Paint)
            m_onPaint(static_cast<QLabel *>(watched)->text());
        // Returning false lets the label paint as usual; the watcher only looks.
        return false;
    }

private:
    std::function<void(const QString &)> m_onPaint;
};

} // namespace

// Each slot opens its own window through m_windows over a base written for it, so no window state
// passes from one test to the next.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    TestWindows m_windows;

    QString writeBase(const QByteArray &file) { return m_windows.writeBase(file); }
    // The window returned has already finished loading; emptyWordBaseShowsEmptyWindow checks
    // isLoaded() right after this call.
    std::unique_ptr<TBrivela> open(const TestWordBase &base) { return m_windows.open(base); }

    // The 468 by 60 area at the foot of the window that shows the rotating banners.
    static GifAnimator *banner(TBrivela &w) { return w.findChild<GifAnimator *>(QStringLiteral("RxGIFAnimator3")); }
    // Null when no action has that name, which menusAndCommands checks with QVERIFY2 before using
    // it.
    static QAction *action(TBrivela &w, const char *name) { return w.findChild<QAction *>(QLatin1String(name)); }

    static int rowCount(TBrivela &w) { return list(w)->model()->rowCount(); }

    // A label counts only when it carries the tag and shows the pointing-hand cursor, so plain
    // text with the same tag is passed over; null when none matches.
    static DescriptionLabelWidget *linkLabel(TBrivela &w, int tag)
    {
        for (DescriptionLabelWidget *l : visibleLabels(w))
            if (l->tag() == tag && l->cursor().shape() == Qt::PointingHandCursor)
                return l;
        return nullptr;
    }
    // The tab list holds captions in CP1251, so the caption is converted before the lookup. A
    // failed QVERIFY returns from this helper only; the test is marked failed but the caller goes
    // on.
    static void pickTab(TBrivela &w, const QString &caption)
    {
        const int i = int(tabs(w)->tabs().IndexOf(toCp1251(caption)));
        QVERIFY(i >= 0);
        // A click on the tab already current is no change, so the click first goes to tab 0, or to
        // tab 1 when the wanted tab is 0.
        if (i == tabs(w)->currentIndex()) // go through another tab, so the pick is a change
            QTest::mouseClick(tabs(w)->tabButton(i == 0 ? 1 : 0), Qt::LeftButton);
        QTest::mouseClick(tabs(w)->tabButton(i), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        // Every base is written into this directory, so an invalid one fails the whole run here.
        QVERIFY(m_windows.dir().isValid());
        // The skin is applied once to the application, before any window is opened.
        applySkin(*qApp);
    }

    void formLayout()
    {
        auto w = open(standardBase());
        QCOMPARE(w->windowTitle(), QStringLiteral("Brivela"));
        QCOMPARE(w->size(), QSize(583, 512));
        // Minimum and maximum sizes are equal, so the window keeps the fixed size of the form.
        QCOMPARE(w->minimumSize(), w->maximumSize());

        // Gives the named widget's rectangle in window coordinates, or an empty rect when no
        // widget has the name, so a renamed widget fails the compare.
        const auto at = [&](const char *name) {
            auto *widget = w->findChild<QWidget *>(QLatin1String(name));
            return widget ? QRect(widget->mapTo(w.get(), QPoint(0, 0)), widget->size()) : QRect();
        };
        QCOMPARE(at("TeMenuBar1"), QRect(0, 0, 583, 19));
        QCOMPARE(at("TeToolBar1"), QRect(0, 19, 583, 37));
        QCOMPARE(at("TeTabControl1"), QRect(0, 56, 583, 356));
        // The list lies inside the tab control: its top 96 is the control's top 56 plus 40, the
        // list's own place within the tab.
        QCOMPARE(at("TeListBox1"), QRect(8, 96, 177, 276));
        QCOMPARE(at("TeScrollBox1"), QRect(200, 96, 369, 305));
        QCOMPARE(at("Image1"), QRect(11, 379, 16, 16));
        // Right under the list, whose bottom is 96 + 276 = 372, with the 16 by 16 picture left of
        // it at x 11.
        QCOMPARE(at("TeEdit1"), QRect(32, 376, 153, 21));
        // 412 is 56 + 356, right under the tab control; the status bar then starts at 412 + 78 =
        // 490, and 490 + 22 = 512 is the window height.
        QCOMPARE(at("TePanel2"), QRect(0, 412, 583, 78));
        QCOMPARE(at("RxGIFAnimator2"), QRect(16, 420, 58, 58));
        QCOMPARE(at("RxGIFAnimator3"), QRect(96, 420, 468, 60));
        QCOMPARE(at("TeStatusBar1"), QRect(0, 490, 583, 22));
        QCOMPARE(at("TeStatusPanel0").width(), 120);
        QCOMPARE(at("TeStatusPanel1").width(), 300);

        // The tool bar, left to right, at the places of the form.
        const struct {
            const char *name;
            int left;
            int width;
        } bar[] = {{"TeSpeedButton1", 11, 37},  {"TeSpeedDivider1", 48, 8},    {"TeSpeedButton2", 56, 37},
                   {"TeSpeedButton3", 93, 37},  {"TeSpeedButton4", 130, 37},   {"TeSpeedButton5", 167, 37},
                   {"TeSpeedDivider2", 204, 8}, {"TeSpeedButton7", 212, 37},   {"TeSpeedButton6", 249, 37},
                   {"TeSpeedButton8", 286, 37}, {"TeSpeedContainer2", 489, 88}};
        for (const auto &item : bar) {
            const QRect r = at(item.name);
            // The failure message names the item with its real left and width, so it tells which
            // button moved.
            QVERIFY2(
                r.left() == item.left && r.width() == item.width,
                qPrintable(
                    QStringLiteral("%1 at %2 width %3").arg(QLatin1String(item.name)).arg(r.left()).arg(r.width())));
        }
        QCOMPARE(at("RxGIFAnimator1").size(), QSize(88, 31));

        // Keyboard order inside the tab control: list, search box, description.
        QApplication::setActiveWindow(w.get());
        list(*w)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Keyboard order starts at the list: one Tab lands in the search box, a second in the
        // description pane.
        QCOMPARE(QApplication::focusWidget(), edit(*w));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), pane(*w));
    }

    void menusAndCommands()
    {
        auto w = open(standardBase());
        const QMenuBar *bar = w->findChild<QMenuBar *>(QStringLiteral("TeMenuBar1"));
        QStringList menus;
        // Each menu becomes its title, a colon and its items' object names, with "-" for a
        // separator, so one compare checks names, order and grouping.
        for (QAction *m : bar->actions()) {
            QStringList items;
            for (QAction *a : m->menu()->actions())
                items.append(a->isSeparator() ? QStringLiteral("-") : a->objectName());
            menus.append(m->text() + QLatin1Char(':') + items.join(QLatin1Char(',')));
        }
        QCOMPARE(menus, (QStringList {QStringLiteral("&File:FindInDescriptions1,-,FileExit1"),
                                      QStringLiteral("&Guide:Smiley1,Acronym1,Extensions1,Users1"),
                                      QStringLiteral("&Help:Advertising1,Feedback1,-,HelpAbout1")}));

        const struct {
            const char *name;
            const char *caption;
            const char *hint;
            bool picture;
        } actions[] = {{"FileExit1", "E&xit", "Exit", true},
                       {"HelpAbout1", "A&bout", "About", true},
                       {"Smiley1", "&Smiley", "Smiley", true},
                       {"Acronym1", "&Acronym", "Acronym", true},
                       {"Extensions1", "&Extensions", "Extensions", true},
                       {"Users1", "&Users", "Users", true},
                       {"Advertising1", "Advertising", "Advertising", false},
                       {"Feedback1", "Feedback", "Feedback", true},
                       {"FindInDescriptions1", "&Find in descriptions", "Find in descriptions", true}};
        for (const auto &a : actions) {
            QAction *act = action(*w, a.name);
            QVERIFY2(act, a.name);
            QCOMPARE(act->text(), QString::fromUtf8(a.caption));
            QCOMPARE(act->toolTip(), QString::fromUtf8(a.hint));
            // Advertising is the only action without a picture.
            QCOMPARE(!act->icon().isNull(), a.picture);
        }

        // Each tool button runs its action once, as the menu item does.
        const QToolBar *toolBar = w->findChild<QToolBar *>(QStringLiteral("TeToolBar1"));
        QSignalSpy users(action(*w, "Users1"), &QAction::triggered);
        DialogAutoCloser closer(0);
        // A click on tool button 5 must trigger Users1 exactly once; its box shows "Users", and
        // the button's default action is that same action.
        QTest::mouseClick(toolBar->findChild<QToolButton *>(QStringLiteral("TeSpeedButton5")), Qt::LeftButton);
        QCOMPARE(users.count(), 1);
        QCOMPARE(closer.closed(), QStringList {QStringLiteral("Users")});
        QCOMPARE(static_cast<QToolButton *>(toolBar->findChild<QToolButton *>(QStringLiteral("TeSpeedButton5")))
                     ->defaultAction(),
                 action(*w, "Users1"));
    }

    void makerLogoAndFeedbackOpenTheirLinks()
    {
        auto w = open(standardBase());
        UrlCatcher catcher;
        // The maker's logo is clicked through the window and the feedback button directly; their
        // links must arrive in that order.
        clickThroughWindow(w->findChild<GifAnimator *>(QStringLiteral("RxGIFAnimator1")));
        QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("TeSpeedButton7")), Qt::LeftButton);
        QCOMPARE(catcher.urls.size(), 2);
        QCOMPARE(catcher.urls[0], QUrl(QStringLiteral("https://quennic.example/")));
        // FullyEncoded writes the space in the subject as %20, so the compare checks the encoding
        // as well.
        QCOMPARE(catcher.urls[1].toString(QUrl::FullyEncoded),
                 QStringLiteral("mailto:feedback@quennic.example?subject=BRIVELA%20feedback"));
    }

    void exitClosesTheWindow()
    {
        auto w = open(standardBase());
        action(*w, "FileExit1")->trigger();
        QVERIFY(!w->isVisible());
    }

    void restoreRequestBringsTheWindowBack()
    {
        auto w = open(standardBase());
        w->showMinimized();
        // QTRY waits until the window is minimized; restoreWindow must then bring it back at once,
        // with no wait.
        QTRY_VERIFY(w->isMinimized());
        w->restoreWindow();
        QVERIFY(!w->isMinimized());
        QVERIFY(w->isVisible());
    }

    // Nothing is read before the window is first painted; then the load hands
    // over to browsing, the banners and the anecdotes.
    void loadOnFirstPaint()
    {
        // The window is built but not shown, so no paint has happened and nothing should be read
        // yet.
        TBrivela w(writeBase(standardBase().file()));
        // Every step's text is painted while the load still runs.
        QStringList painted;
        // Only changes of text are recorded, so repeated paints of the same step add no entries.
        PaintWatcher watcher(w.statusPanel(1), [&](const QString &text) {
            if (painted.isEmpty() || painted.last() != text)
                painted.append(text);
        });
        // 50 ms of event handling with the window hidden: the status still says "words" and the
        // banner timer is off.
        QTest::qWait(50);
        QVERIFY(!w.isLoaded());
        QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("words"));
        QCOMPARE(w.statusPanel(0)->text(), QStringLiteral("Version " BRIVELA_VERSION));
        QVERIFY(!w.Timer1->isActive());

        // Showing the window leads to its first paint, which starts the load.
        w.show();
        QTRY_VERIFY(w.isLoaded());
        QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("7 edition, 10 words, 2 anecdotes"));
        QCOMPARE(w.statusPanel(0)->text(), QStringLiteral("Version " BRIVELA_VERSION));
        // One tab per first letter of the headwords, in CP1251 and in alphabetical order, with @
        // first for the Latin word.
        QCOMPARE(tabs(w)->tabs().lines(),
                 (QList<QByteArray> {"@", toCp1251(QStringLiteral("А")), toCp1251(QStringLiteral("Б")),
                                     toCp1251(QStringLiteral("Г")), toCp1251(QStringLiteral("Х")),
                                     toCp1251(QStringLiteral("Ю"))}));
        // Browsing starts on @, whose one word faq has the description that begins "Частые".
        QCOMPARE(currentTab(w), QStringLiteral("@"));
        QCOMPARE(rowCount(w), 1);
        QCOMPARE(currentRow(w), 0);
        QCOMPARE(firstWord(w), QStringLiteral("Частые"));
        QVERIFY(w.Timer1->isActive());
        // The banner changes every 60000 ms, that is once a minute.
        QCOMPARE(w.Timer1->interval(), 60000);
        QCOMPARE(w.bannerRotation().index(), 0);
        QCOMPARE(banner(w)->gif(), w.wordBase().FBanners[0].Image);
        QCOMPARE(banner(w)->toolTip(), QStringLiteral("Красный"));
        QCOMPARE(w.anecdoteDeck().pool(), (QList<int32_t> {0, 1}));
        // Each stage's text was painted at least once, in order, ending with the summary line.
        QCOMPARE(painted,
                 (QStringList {
                     QStringLiteral("words"), QStringLiteral("Opening file brivela.dat..."),
                     QStringLiteral("Reading file brivela.dat..."), QStringLiteral("Checking file brivela.dat..."),
                     QStringLiteral("Processing file brivela.dat..."),
                     QStringLiteral("Checking version of brivela.dat..."), QStringLiteral("Loading words..."),
                     QStringLiteral("Loading smileys..."), QStringLiteral("Loading acronyms..."),
                     QStringLiteral("Loading users..."), QStringLiteral("Loading extensions..."),
                     QStringLiteral("Loading anecdotes..."), QStringLiteral("Loading banners..."),
                     QStringLiteral("Loading refused words..."), QStringLiteral("7 edition, 10 words, 2 anecdotes")}));
    }

    void loadFailure_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("lastProgress");

        const TestWordBase good = standardBase();
        QByteArray damaged = good.file();
        // XOR with 0x20 flips one bit of the middle byte, and the load stops at the check step.
        damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x20);
        TestWordBase newer = good;
        // Version 2 leads to the message that the program is out of date, version 0 to the message
        // that the word base is.
        newer.version = 2;
        TestWordBase older = good;
        older.version = 0;
        TestWordBase badGif = good;
        // Only the second banner's picture is bad, so everything up to the banners loads.
        badGif.banners[1].gif = "GIF89a this is no picture";
        QByteArray cut = good.payload();
        // The payload is cut 10 bytes into the green banner's GIF and then sealed again, so the
        // checks pass and reading runs out inside the banners.
        cut.truncate(cut.indexOf(fixture("banner-green.gif")) + 10);

        // The %1 is filled in by loadFailure with the path, which is known only once the base has
        // been written.
        QTest::newRow("missing") << QByteArray() << true << QStringLiteral("Cannot open file %1")
                                 << QStringLiteral("Opening file brivela.dat...");
        QTest::newRow("damaged") << damaged << false << QStringLiteral("Файл brivela.dat поврежден")
                                 << QStringLiteral("Checking file brivela.dat...");
        QTest::newRow("newer format") << newer.file() << false
                                      << QStringLiteral(
                                             "Исполняемый файл устарел. Необходимо скачать новую версию программы.")
                                      << QStringLiteral("Checking version of brivela.dat...");
        QTest::newRow("older format") << older.file() << false
                                      << QStringLiteral(
                                             "База слов brivela.dat устарела. Необходимо скачать новую версию.")
                                      << QStringLiteral("Checking version of brivela.dat...");
        QTest::newRow("banner not a GIF")
            << badGif.file() << false << gifError(badGif.banners[1].gif) << QStringLiteral("Loading banners...");
        QTest::newRow("banner cut short") << container::sealPayload(cut) << false << QStringLiteral("Stream read error")
                                          << QStringLiteral("Loading banners...");
    }

    // The message is shown in an error box while the window is on screen; then
    // the application is asked to end.
    void loadFailure()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, missing);
        QFETCH(QString, message);
        QFETCH(QString, lastProgress);

        QString path = writeBase(file);
        // The base is written and then removed, so the path is a real place in the test directory
        // with no file in it.
        if (missing) {
            QFile::remove(path);
            message = message.arg(path);
        }
        DialogAutoCloser closer(0);
        TBrivela w(path);
        // The spy is set up before show, since the load and its failure begin with the first
        // paint.
        QSignalSpy terminate(&w, &TBrivela::terminateRequested);
        w.show();
        QTRY_COMPARE(terminate.count(), 1);
        QCOMPARE(closer.closed(), QStringList {QStringLiteral("Error: ") + message});
        // The status line stays at the step where the load stopped.
        QCOMPARE(w.statusPanel(1)->text(), lastProgress);
        QVERIFY(!w.isLoaded());
        // The banner timer never starts when the load fails.
        QVERIFY(!w.Timer1->isActive());
    }

    void emptyWordBaseShowsEmptyWindow()
    {
        // A default TestWordBase has edition 1 and no words, anecdotes or banners.
        TestWordBase empty;
        DialogAutoCloser closer(0);
        auto w = open(empty);
        QVERIFY(w->isLoaded());
        QCOMPARE(w->statusPanel(1)->text(), QStringLiteral("1 edition, 0 words, 0 anecdotes"));
        QCOMPARE(tabs(*w)->count(), 0);
        // With no tabs there is no current tab, so the index is -1.
        QCOMPARE(tabs(*w)->currentIndex(), -1);
        QCOMPARE(rowCount(*w), 0);
        QCOMPARE(pane(*w)->childCount(), 0);
        // Typing with no words must find nothing and show no box; the forced repaint checks
        // painting with an empty list.
        typeText(edit(*w), QStringLiteral("абв"));
        QCOMPARE(rowCount(*w), 0);
        w->repaint();
        QVERIFY(closer.closed().isEmpty());
        QVERIFY(!w->Timer1->isActive());
    }

    void pickTab_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("word");

        QTest::newRow("@") << QStringLiteral("@") << 1 << QStringLiteral("Частые");
        // А has three words: Админ, Апгрейд, Архив.
        QTest::newRow("А") << QStringLiteral("А") << 3 << QStringLiteral("Админ");
        QTest::newRow("Б") << QStringLiteral("Б") << 1 << QStringLiteral("Баг");
        QTest::newRow("Г shares Б's description") << QStringLiteral("Г") << 1 << QStringLiteral("Баг");
        QTest::newRow("Х") << QStringLiteral("Х") << 2 << QStringLiteral("Хакер");
        QTest::newRow("Ю") << QStringLiteral("Ю") << 2 << QStringLiteral("Юзер");
    }

    void pickTab()
    {
        QFETCH(QString, tab);
        QFETCH(int, count);
        QFETCH(QString, word);

        auto w = open(standardBase());
        pickTab(*w, QStringLiteral("А"));
        // Starting on row 2 of А shows that a pick resets the row to 0, even when А itself is
        // picked again.
        list(*w)->setCurrentIndex(list(*w)->model()->index(2, 0));
        pickTab(*w, tab);
        QCOMPARE(currentTab(*w), tab);
        QCOMPARE(rowCount(*w), count);
        QCOMPARE(currentRow(*w), 0);
        QCOMPARE(firstWord(*w), word);
    }

    void clickingAWordShowsIt()
    {
        auto w = open(standardBase());
        pickTab(*w, QStringLiteral("А"));
        // Row 2 of А is Архив; Key_Up then moves to Апгрейд and shows its description.
        const QRect item = list(*w)->visualRect(list(*w)->model()->index(2, 0));
        QTest::mouseClick(list(*w)->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(currentRow(*w), 2);
        QCOMPARE(firstWord(*w), QStringLiteral("Архив"));
        QTest::keyClick(list(*w), Qt::Key_Up);
        QCOMPARE(currentRow(*w), 1);
        QCOMPARE(firstWord(*w), QStringLiteral("Апгрейд"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("word");

        QTest::newRow("а selects А and its first word")
            << QStringLiteral("а") << QStringLiteral("А") << 0 << QStringLiteral("Админ");
        QTest::newRow("prefix") << QStringLiteral("ап") << QStringLiteral("А") << 1 << QStringLiteral("Апгрейд");
        QTest::newRow("capitals are lower-cased")
            << QStringLiteral("АР") << QStringLiteral("А") << 2 << QStringLiteral("Архив");
        // "адмирал" sorts after "админ" and before "апгрейд", so the selection goes to the next
        // word, row 1.
        QTest::newRow("between two words")
            << QStringLiteral("адмирал") << QStringLiteral("А") << 1 << QStringLiteral("Апгрейд");
        QTest::newRow("stress mark is ignored")
            << QStringLiteral("апгрейд") << QStringLiteral("А") << 1 << QStringLiteral("Апгрейд");
        // "ая" sorts past every А word, and the selection falls back to row 0.
        QTest::newRow("past every word: the first")
            << QStringLiteral("ая") << QStringLiteral("А") << 0 << QStringLiteral("Админ");
        QTest::newRow("second of two") << QStringLiteral("хац") << QStringLiteral("Х") << 1 << QStringLiteral("Хакер");
        QTest::newRow("stress on the first letter")
            << QStringLiteral("ю") << QStringLiteral("Ю") << 0 << QStringLiteral("Юзер");
        QTest::newRow("Latin goes to @") << QStringLiteral("F") << QStringLiteral("@") << 0 << QStringLiteral("Частые");
        // No headword begins with щ, so the tab picked before, Б, stays with its row.
        QTest::newRow("letter without a tab changes nothing")
            << QStringLiteral("щ") << QStringLiteral("Б") << 0 << QStringLiteral("Баг");
    }

    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QString, tab);
        QFETCH(int, row);
        QFETCH(QString, word);

        auto w = open(standardBase());
        // The test starts on Б, so rows that expect a move show that the search changed the tab.
        pickTab(*w, QStringLiteral("Б"));
        typeText(edit(*w), typed);
        QCOMPARE(currentTab(*w), tab);
        QCOMPARE(currentRow(*w), row);
        QCOMPARE(firstWord(*w), word);
        QCOMPARE(edit(*w)->text(), typed);
    }

    // Typing on within a tab moves the selection only when the word changes;
    // the description on show is not laid out again.
    void searchKeepsAnUnchangedDescription()
    {
        auto w = open(standardBase());
        typeText(edit(*w), QStringLiteral("а"));
        // A QPointer turns null when its label is deleted, which tells a label that was deleted
        // apart from one that was only hidden.
        const QPointer<DescriptionLabelWidget> shown = visibleLabels(*w).first();
        const int labels = pane(*w)->childCount();

        typeText(edit(*w), QStringLiteral("дм"));
        QCOMPARE(edit(*w)->text(), QStringLiteral("адм"));
        QCOMPARE(pane(*w)->childCount(), labels);
        QVERIFY(shown && !shown->isHidden());

        // Back to "ад", which still selects Админ, so the page stays as it is.
        QTest::keyClick(edit(*w), Qt::Key_Backspace);
        QCOMPARE(pane(*w)->childCount(), labels);
        QVERIFY(shown && !shown->isHidden());

        // From "а" on to "ап": Апгрейд is selected and the Админ label is hidden.
        QTest::keyClick(edit(*w), Qt::Key_Backspace);
        typeText(edit(*w), QStringLiteral("п"));
        QCOMPARE(currentRow(*w), 1);
        QVERIFY(shown && shown->isHidden());
        QCOMPARE(firstWord(*w), QStringLiteral("Апгрейд"));

        // Emptying the box by hand changes nothing.
        const QPointer<DescriptionLabelWidget> upgrade = visibleLabels(*w).first();
        // Ctrl+A and Backspace empty the box in one step.
        QTest::keyClick(edit(*w), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit(*w), Qt::Key_Backspace);
        QVERIFY(edit(*w)->text().isEmpty());
        QCOMPARE(currentTab(*w), QStringLiteral("А"));
        QCOMPARE(currentRow(*w), 1);
        QVERIFY(upgrade && !upgrade->isHidden());
    }

    void refusedWords_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<int>("warnings");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("row");

        // An empty text after means the box was cleared once the warning was shown.
        QTest::newRow("refused word") << QStringLiteral("превед") << false << 1 << QString() << QStringLiteral("Б")
                                      << 0;
        QTest::newRow("not yet complete")
            << QStringLiteral("прев") << false << 0 << QStringLiteral("прев") << QStringLiteral("Б") << 0;
        // The warning comes at "ужоснах" and clears the box; the last "х" is then typed into the
        // empty box and moves to Х.
        QTest::newRow("warns once, then typing goes on")
            << QStringLiteral("ужоснахх") << false << 1 << QStringLiteral("х") << QStringLiteral("Х") << 0;
        // setText puts the whole text in at once, capitals included; the refused word at its start
        // is still caught and the box cleared.
        QTest::newRow("pasted with more after it")
            << QStringLiteral("ПРЕВЕДмедвед") << true << 1 << QString() << QStringLiteral("Б") << 0;
        // At "апгрейде" the search has passed Апгрейд to row 2, Архив; the warning clears the box
        // but keeps that place.
        QTest::newRow("navigation before the warning stays")
            << QStringLiteral("апгрейдер") << false << 1 << QString() << QStringLiteral("А") << 2;
    }

    void refusedWords()
    {
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(int, warnings);
        QFETCH(QString, textAfter);
        QFETCH(QString, tab);
        QFETCH(int, row);

        auto w = open(standardBase());
        pickTab(*w, QStringLiteral("Б"));
        DialogAutoCloser closer(0);
        if (pasted)
            edit(*w)->setText(typed);
        else
            typeText(edit(*w), typed);
        QCOMPARE(closer.closed().size(), warnings);
        for (const QString &shown : closer.closed()) {
            QVERIFY2(shown.startsWith(QStringLiteral("Warning: Таких слов здесь нет! ")), qPrintable(shown));
            QVERIFY(shown.size() > 40); // and a sentence of its own after it
        }
        QCOMPARE(edit(*w)->text(), textAfter);
        QCOMPARE(currentTab(*w), tab);
        QCOMPARE(currentRow(*w), row);
    }

    void links_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("smileys");

        QTest::newRow("to another tab") << QStringLiteral("баг") << 4 << QStringLiteral("Х") << 0
                                        << QStringLiteral("Хакер") << 0;
        QTest::newRow("within the tab") << QStringLiteral("ап") << 8 << QStringLiteral("А") << 2
                                        << QStringLiteral("Архив") << 0;
        QTest::newRow("-1 opens the smileys")
            << QStringLiteral("баг") << -1 << QStringLiteral("Б") << 0 << QStringLiteral("Баг") << 1;
        QTest::newRow("unknown word id") << QStringLiteral("баг") << 99 << QStringLiteral("Б") << 0
                                         << QStringLiteral("Баг") << 0;
        QTest::newRow("other negative id")
            << QStringLiteral("баг") << -5 << QStringLiteral("Б") << 0 << QStringLiteral("Баг") << 0;
    }

    void links()
    {
        QFETCH(QString, from);
        QFETCH(int, tag);
        QFETCH(QString, tab);
        QFETCH(int, row);
        QFETCH(QString, word);
        QFETCH(int, smileys);

        auto w = open(standardBase());
        typeText(edit(*w), from);
        QPointer<DescriptionLabelWidget> link = linkLabel(*w, tag);
        QVERIFY(link);
        // Only a tag that is a real word id moves to another page; -1 opens the smileys, while 99
        // and -5 do nothing.
        const bool navigates = smileys == 0 && tag >= 0 && tag != 99;
        const int labelsBefore = pane(*w)->childCount();
        QSignalSpy smiley(action(*w, "Smiley1"), &QAction::triggered);
        DialogAutoCloser closer(0);

        clickThroughWindow(link);
        QCOMPARE(currentTab(*w), tab);
        QCOMPARE(currentRow(*w), row);
        QCOMPARE(firstWord(*w), word);
        QCOMPARE(smiley.count(), smileys);
        // QStringList(n, text) holds n copies: one "Smiley" box for -1, none otherwise.
        QCOMPARE(closer.closed(), QStringList(smileys, QStringLiteral("Smiley")));
        if (!navigates) {
            QCOMPARE(pane(*w)->childCount(), labelsBefore); // the page was not laid out again
            return;
        }
        // The clicked label belonged to the page it replaced: it outlived its
        // click, hidden, and goes with the next page.
        QVERIFY(link);
        QVERIFY(link->isHidden());
        pickTab(*w, QStringLiteral("Ю"));
        QVERIFY(!link);
    }

    void wordListPaintsAccents()
    {
        auto w = open(standardBase());
        typeText(edit(*w), QStringLiteral("а"));
        QListView *view = list(*w);
        // The viewport is grabbed as painted, so the colours of the stress marks can be counted
        // pixel by pixel.
        const QImage image = view->viewport()->grab().toImage();
        const auto count = [&](int row, auto match) {
            const QRect r = view->visualRect(view->model()->index(row, 0));
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += match(QColor(image.pixel(x, y))) ? 1 : 0;
            return n;
        };
        // Wide colour bounds accept antialiased edges and still keep red and lime apart.
        const auto red = [](QColor c) { return c.red() > 200 && c.green() < 70 && c.blue() < 70; };
        const auto lime = [](QColor c) { return c.green() > 200 && c.red() < 70 && c.blue() < 70; };
        QCOMPARE(currentRow(*w), 0);
        // The stress mark is lime in the selected row and red in the others.
        QVERIFY(count(0, lime) > 0); // А|дмин, selected
        QCOMPARE(count(0, red), 0);
        QVERIFY(count(1, red) > 0); // Апгр|ейд
        QCOMPARE(count(1, lime), 0);
    }

    // The list shows the new letter's words in every row, also when the new
    // letter has as many words as the old one.
    void listRepaintsOnAnotherLetter()
    {
        auto w = open(standardBase());
        pickTab(*w, QStringLiteral("Х"));
        QListView *view = list(*w);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Row 1 of Х is Хацкер; the same rectangle is read again after the switch.
        const QRect row1 = view->visualRect(view->model()->index(1, 0));
        const auto onScreen = [&] {
            QTest::qWait(50);
            const QPoint at = view->viewport()->mapTo(w.get(), row1.topLeft());
            // grabWindow reads what is on the screen, unlike grab, which paints the widget afresh;
            // the wait lets pending paints reach the screen first.
            return w->screen()->grabWindow(w->winId(), at.x(), at.y(), row1.width(), row1.height()).toImage();
        };
        const QImage hacker = onScreen();
        // Ю has two words as well, the same count as Х, the case this test covers.
        pickTab(*w, QStringLiteral("Ю"));
        QCOMPARE(rowCount(*w), 2);
        // The row as it should look, painted afresh and put in the screen image's format so the
        // two can be compared.
        const QImage fresh = view->viewport()->grab(row1).toImage().convertToFormat(hacker.format());
        QVERIFY(onScreen() != hacker);
        QCOMPARE(onScreen(), fresh);
    }

    void bannerRotation()
    {
        auto w = open(standardBase());
        const auto shows = [&](int i, const char *hint) {
            QCOMPARE(w->bannerRotation().index(), i);
            QCOMPARE(banner(*w)->gif(), w->wordBase().FBanners[size_t(i)].Image);
            QCOMPARE(banner(*w)->toolTip(), QString::fromUtf8(hint));
            QVERIFY(banner(*w)->movie() && banner(*w)->movie()->state() == QMovie::Running);
        };
        shows(0, "Красный");
        // A null sender is how the loader calls this slot; only the timer as sender moves the
        // rotation on.
        w->Timer1Timer(nullptr); // the loader's call shows, never advances
        shows(0, "Красный");
        w->Timer1Timer(w->Timer1);
        shows(1, "Зелёный");
        w->Timer1Timer(w->Timer1);
        shows(2, "Синий");
        // After the third banner the rotation wraps back to 0.
        w->Timer1Timer(w->Timer1);
        shows(0, "Красный");

        // A real tick of the timer moves on by one.
        w->Timer1->setInterval(1);
        QTRY_COMPARE(w->bannerRotation().index(), 1);
        w->Timer1->setInterval(60000);

        // A click opens the link of the banner on show and changes nothing.
        UrlCatcher catcher;
        clickThroughWindow(banner(*w));
        // Index 1 is on show, so the click opens the green banner's link.
        QCOMPARE(catcher.urls, QList<QUrl> {QUrl(QStringLiteral("https://example.org/green"))});
        QCOMPARE(w->bannerRotation().index(), 1);
    }

    void bannerCounts_data()
    {
        QTest::addColumn<int>("banners");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
    }

    // With one banner every tick shows it again; with none the area stays
    // empty and nothing reads past the banners.
    void bannerCounts()
    {
        QFETCH(int, banners);
        TestWordBase base = standardBase();
        // mid keeps the first n banners: none or only the red one.
        base.banners = base.banners.mid(0, banners);
        auto w = open(base);
        UrlCatcher catcher;
        for (int tick = 0; tick < 3; ++tick) {
            w->Timer1Timer(w->Timer1);
            QCOMPARE(w->bannerRotation().index(), 0);
            // With no banners the area holds no picture, an empty QByteArray.
            QCOMPARE(banner(*w)->gif(), banners ? w->wordBase().FBanners[0].Image : QByteArray());
        }
        // The timer runs only when there is a banner, and a click opens a link only then.
        QCOMPARE(w->Timer1->isActive(), banners > 0);
        QCOMPARE(banner(*w)->movie() != nullptr, banners > 0);
        QTest::mouseClick(banner(*w), Qt::LeftButton);
        QCOMPARE(catcher.urls.size(), banners);
    }

    // The word base can be written by anyone: a banner opens web and mail
    // links only, never a local file or anything else.
    void bannerLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("web") << QStringLiteral("http://example.org/x") << true;
        QTest::newRow("mail") << QStringLiteral("mailto:ads@example.org") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("ftp") << QStringLiteral("ftp://example.org/x") << false;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
    }

    void bannerLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        TestWordBase base = standardBase();
        // Only the first banner's link is changed; that banner is the one on show right after the
        // load.
        base.banners[0].link = link;
        auto w = open(base);
        UrlCatcher catcher;
        QTest::mouseClick(banner(*w), Qt::LeftButton);
        QCOMPARE(catcher.urls.size(), opened ? 1 : 0);
    }
};

// QTEST_MAIN makes a plain application object and runs each private slot in turn, data rows
// included.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
