// What a screen reader finds in the main window, the keyboard paths through
// it, and going back and forward through the headwords shown.
#include "app/brivela.h"
#include "app/navigationhistory.h"
#include "forms/aboutform.h"
#include "forms/advertisingform.h"
#include "forms/advertisingtext.h"
#include "forms/textform.h"
#include "mainwindowparts.h"
#include "testwindows.h"
#include "testwordbase.h"
#include "text/cp1251.h"
#include "text/stringlist.h"
#include "urlcatcher.h"
#include "view/descriptionpane.h"
#include "view/gifanimator.h"
#include "view/lettertabcontrol.h"
#include "whenmodal.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Headwords by word id: А|дмин 0, Апгр|ейд 1, Б|аг 2, Х|акер 3, Х|ацкер 4,
// Ар|хив 5, Ъ|| 6. Each description starts with its own word.
TestWordBase standardBase()
{
    // Descriptions are added first because each addDescription returns the id that addWord later
    // ties a headword to. The {n:text} links in the texts name word ids, which follow the order of
    // the addWord calls below, not description ids: {3:хакер} is Х|акер and {0:админ} is А|дмин.
    TestWordBase base;
    // Two lines make one description. The readers expect "Админ и хакер в одном лице\nвторой ряд",
    // so the leading mark of each line is not part of the text read out, and the link shows only
    // its text.
    const int admin
        = base.addDescription({QStringLiteral(">Админ и {3:хакер} в одном лице"), QStringLiteral(".второй ряд")});
    // Links to word 5, Ар|хив, so following it from Апгрейд lands on another row of the same
    // letter А.
    const int upgrade = base.addDescription({QStringLiteral(".Апгрейд железа, см. {5:архив}")});
    // The only page with two links, хакер first and админ second. The keyboard tests count on that
    // reading order and on there being exactly two.
    const int bug = base.addDescription({QStringLiteral(".Баг: {3:хакер}, {0:админ}")});
    // This one description serves both Х|акер and Х|ацкер. The reader then adds a synonyms block
    // naming the other headword, and both Х rows show "Хакер" as their first word.
    const int hacker = base.addDescription({QStringLiteral(".Хакер знает всё")});
    const int archive = base.addDescription({QStringLiteral(".Архив файлов")});
    const int sign = base.addDescription({QStringLiteral(".Твёрдый знак")});
    // The list shows each headword without its mark. Tab А lists Админ, Апгрейд, Архив in that
    // order, so Архив is row 2 although its word id is 5.
    base.addWord(QStringLiteral("А|дмин"), admin);
    base.addWord(QStringLiteral("Апгр|ейд"), upgrade);
    base.addWord(QStringLiteral("Б|аг"), bug);
    base.addWord(QStringLiteral("Х|акер"), hacker);
    base.addWord(QStringLiteral("Х|ацкер"), hacker);
    base.addWord(QStringLiteral("Ар|хив"), archive);
    // A doubled mark is kept once in what the list shows ("Ъ|"). Being the last letter, Ъ is the
    // tab Ctrl+Tab wraps around to.
    base.addWord(QStringLiteral("Ъ||"), sign);
    // One anecdote, so the anecdote picture always brings up "Первый" in a message box.
    base.anecdotes = {QStringLiteral("Первый")};
    // The caption becomes the banner picture's accessible name, and the link is what a keyboard
    // click on the banner opens.
    base.banners = {{fixture("banner-red.gif"), QStringLiteral("Красный"), QStringLiteral("https://example.org/red")}};
    return base;
}

// Qt makes or reuses the interface for the object and returns null when it has none. The tests
// dereference the result directly only where the object is known to have one.
QAccessibleInterface *accessible(QObject *object) { return QAccessible::queryAccessibleInterface(object); }

} // namespace

// Every test opens its own window on a freshly written base, so no test sees the selection, search
// text or history left by another.
class TestAccessibility : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole run: each open writes the next numbered folder inside one temporary
    // directory, removed when the test object goes.
    TestWindows m_windows;

    // Windows are made active because the focus and keyboard tests only get key events and
    // hasFocus() in the active window.
    std::unique_ptr<TBrivela> open(const TestWordBase &base = standardBase())
    {
        return m_windows.open(base, TestWindows::Activation::Activate);
    }

    // Tab, selected row and first word of the description, as one string.
    static QString shown(TBrivela &w)
    {
        // For example "А/0/Админ" right after load. The first label keeps its punctuation, so the
        // bug page gives "Б/0/Баг:". A row of -1 means nothing is selected.
        return QStringLiteral("%1/%2/%3").arg(currentTab(w)).arg(currentRow(w)).arg(firstWord(w));
    }
    // The tab list holds CP1251 bytes, so the caption is converted before the lookup. The click
    // goes to the tab's own button, the path a user's click takes.
    static void pickTab(TBrivela &w, const QString &caption)
    {
        const int i = int(tabs(w)->tabs().IndexOf(toCp1251(caption)));
        QVERIFY(i >= 0);
        QTest::mouseClick(tabs(w)->tabButton(i), Qt::LeftButton);
    }
    static void clickLink(TBrivela &w, const QString &text)
    {
        // Only links of the page on show are searched, and the first with matching text is
        // clicked. A link that isn't there fails the test rather than clicking nothing.
        const auto links = pane(w)->pageLinks();
        for (DescriptionLabelWidget *link : links)
            if (link->text() == text) {
                QTest::mouseClick(link, Qt::LeftButton);
                return;
            }
        QFAIL(qPrintable(QStringLiteral("no link %1").arg(text)));
    }

    // The object a row of the names table speaks of.
    static QObject *locate(TBrivela &w, const QString &where)
    {
        // The text is "tab:<index>", "link:<text>" or a bare object name. A name has no colon, so
        // kind is the whole name and neither branch matches, which leads to the findChild lookup.
        const QString kind = where.section(QLatin1Char(':'), 0, 0);
        const QString arg = where.section(QLatin1Char(':'), 1);
        if (kind == u"tab")
            return tabs(w)->tabButton(arg.toInt());
        if (kind == u"link") {
            for (DescriptionLabelWidget *link : pane(w)->pageLinks())
                if (link->text() == arg)
                    return link;
            return nullptr;
        }
        // Null when no child has that name, which the caller reports through QVERIFY2 with the
        // name.
        return w.findChild<QObject *>(where);
    }

private slots:
    // Runs once before any test, so every window below is built with accessibility already on.
    void initTestCase()
    {
        // Without this Qt makes no accessible interfaces and sends no accessibility events, so
        // every query below would find nothing.
        QAccessible::setActive(true);
        // An anecdote leaves an empty settings file: keep it in the test's folder.
        qputenv("XDG_CONFIG_HOME", m_windows.dir().filePath(QStringLiteral("config")).toLocal8Bit());
    }

    // Runs first: Qt keeps the interface it makes for a widget while the
    // widget is built, so the first window shows whether ours were in place.
    void firstWindowHasOurInterfaces()
    {
        auto w = open();
        // The tab bar, not only the tab control around it, must report the tab-list role.
        QCOMPARE(accessible(tabs(*w)->tabBar())->role(), QAccessible::PageTabList);
        QCOMPARE(accessible(pane(*w))->role(), QAccessible::Document);
        // The tab control's first accessible child must be the tab bar itself, or a reader walking
        // down would not reach the tabs.
        QCOMPARE(accessible(tabs(*w))->child(0)->object(), tabs(*w)->tabBar());
    }

    // Each row gives an object, the role and name a reader should get, and whether it is selected
    // and reachable by Tab.
    void namesRolesAndStates_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("focusable");

        // Stored as int because the data columns are declared as int.
        const int button = QAccessible::Button;
        // clang-format off
        QTest::newRow("search box") << "TeEdit1" << int(QAccessible::EditableText) << "Поиск" << false << true;
        // The search picture only decorates, so it takes no focus, unlike the box it shares its
        // name with.
        QTest::newRow("search picture") << "Image1" << int(QAccessible::Graphic) << "Поиск" << false << false;
        QTest::newRow("tab strip") << "letterTabBar" << int(QAccessible::PageTabList) << "Буквы" << false << false;
        // Tab 0 is А, the letter on show after load, so it alone is selected.
        QTest::newRow("current tab") << "tab:0" << int(QAccessible::PageTab) << "А" << true << true;
        QTest::newRow("other tab") << "tab:1" << int(QAccessible::PageTab) << "Б" << false << true;
        // The list's name follows the letter on show, as listItemsAreNamedAsShown checks for other
        // tabs.
        QTest::newRow("word list") << "TeListBox1" << int(QAccessible::List) << "Слова на букву А" << false << true;
        QTest::newRow("description") << "TeScrollBox1" << int(QAccessible::Document) << "Описание" << false << true;
        // At load the Админ page is on show, and its only link is хакер.
        QTest::newRow("link") << "link:хакер" << int(QAccessible::Link) << "хакер" << false << true;
        QTest::newRow("anecdote") << "RxGIFAnimator2" << button << "Случайный анекдот" << false << true;
        QTest::newRow("banner") << "RxGIFAnimator3" << button << "Красный" << false << true;
        QTest::newRow("maker's logo") << "RxGIFAnimator1" << button << "Quennic" << false << true;
        // clang-format on
        const char *toolButtons[][2] = {{"TeSpeedButton1", "Exit"},    {"TeSpeedButton2", "Smiley"},
                                        {"TeSpeedButton3", "Acronym"}, {"TeSpeedButton4", "Extensions"},
                                        {"TeSpeedButton5", "Users"},   {"TeSpeedButton7", "Feedback"},
                                        {"TeSpeedButton6", "About"},   {"TeSpeedButton8", "Find in descriptions"}};
        // Each tool button's accessible name is its English hint, and none of them takes the
        // keyboard focus.
        for (const auto &[name, hint] : toolButtons)
            QTest::newRow(name) << name << button << hint << false << false;
    }

    // A new window per row keeps one row's focus or selection from deciding another's state.
    void namesRolesAndStates()
    {
        QFETCH(QString, where);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(bool, selected);
        QFETCH(bool, focusable);

        auto w = open();
        // The same locator both finds the object and reports which one is missing.
        QObject *object = locate(*w, where);
        QVERIFY2(object, qPrintable(where));
        QAccessibleInterface *iface = accessible(object);
        QVERIFY(iface && iface->isValid());
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(bool(iface->state().selected), selected);
        // Qt's state fields are bit-fields, so they are cast to bool before QCOMPARE.
        QCOMPARE(bool(iface->state().focusable), focusable);
    }

    // The screen reader walks from the window down: the tabs and the words
    // are there by name, and each object knows its parent.
    void treeReachesTabsAndWords()
    {
        // Walks the whole accessible tree from the window down.
        auto w = open();
        // A std::function is used because a lambda cannot call itself by name, and the walk
        // recurses into every child.
        std::function<void(QAccessibleInterface *, QStringList &)> walk
            = [&](QAccessibleInterface *node, QStringList &out) {
                  for (int i = 0; i < node->childCount(); ++i) {
                      QAccessibleInterface *child = node->child(i);
                      QVERIFY(child);
                      // Each child must name this node as its parent, so a reader can walk back up
                      // the tree.
                      QCOMPARE(child->parent()->object(), node->object());
                      // Only tabs and list items are collected. Labels, buttons and links are
                      // walked past but not recorded.
                      if (child->role() == QAccessible::PageTab || child->role() == QAccessible::ListItem)
                          out.append(child->text(QAccessible::Name));
                      walk(child, out);
                  }
              };
        QStringList names;
        walk(accessible(w.get()), names);
        // Only tab А's words appear, since the list holds one letter at a time. The tabs come
        // first because the walk is depth-first and reaches the tab strip before the list.
        QCOMPARE(names, QStringList({"А", "Б", "Х", "Ъ", "Админ", "Апгрейд", "Архив"}));
    }

    // Items are named by the headword as the list shows it, and the list
    // follows the letter of the tab on show.
    void listItemsAreNamedAsShown_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QStringList>("items");
        // clang-format off
        QTest::newRow("А") << "А" << "Слова на букву А" << QStringList({"Админ", "Апгрейд", "Архив"});
        // Х|акер and Х|ацкер both sort under Х and keep their order.
        QTest::newRow("Х") << "Х" << "Слова на букву Х" << QStringList({"Хакер", "Хацкер"});
        // A doubled mark shows the second one as the accented character.
        QTest::newRow("double mark") << "Ъ" << "Слова на букву Ъ" << QStringList({"Ъ|"});
        // clang-format on
    }

    // After a tab is picked, the first word of that letter is selected, so only row 0 reports
    // selected.
    void listItemsAreNamedAsShown()
    {
        QFETCH(QString, tab);
        QFETCH(QString, listName);
        QFETCH(QStringList, items);
        auto w = open();
        pickTab(*w, tab);
        QAccessibleInterface *listIface = accessible(list(*w));
        QCOMPARE(listIface->text(QAccessible::Name), listName);
        // The list view is read through Qt's table interface, one cell per row in column 0.
        QAccessibleTableInterface *table = listIface->tableInterface();
        QVERIFY(table);
        QStringList names;
        for (int row = 0; row < table->rowCount(); ++row) {
            QAccessibleInterface *cell = table->cellAt(row, 0);
            QCOMPARE(bool(cell->state().selected), row == 0);
            names.append(cell->text(QAccessible::Name));
        }
        QCOMPARE(names, items);
    }

    // Each row gives the tab, the row shown and the full text a reader should get from the pane.
    void descriptionReadsAsOneText_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("justified lines") << "А" << 0 << "Админ и хакер в одном лице\nвторой ряд";
        // The link words read as plain text inside the sentence, and the comma after a link is
        // kept.
        QTest::newRow("link after a comma") << "Б" << 0 << "Баг: хакер, админ";
        // Shows how the shared description of Х|акер and Х|ацкер ends: a "Синонимы" line, then the
        // other headword.
        QTest::newRow("synonyms block") << "Х" << 0 << "Хакер знает всё\nСинонимы\nХацкер";
        // clang-format on
    }

    // Checks the same text in three ways: its length, the text interface's range and the pane's
    // Value.
    void descriptionReadsAsOneText()
    {
        QFETCH(QString, tab);
        QFETCH(int, row);
        QFETCH(QString, text);
        auto w = open();
        pickTab(*w, tab);
        // Home selects the first row, so the description read is that of row 0.
        QTest::keyClick(list(*w), Qt::Key_Home);
        QAccessibleInterface *iface = accessible(pane(*w));
        QAccessibleTextInterface *reader = iface->textInterface();
        QVERIFY(reader);
        // The count is in QChars, so the "\n" between lines counts as one character.
        QCOMPARE(reader->characterCount(), int(text.size()));
        QCOMPARE(reader->text(0, reader->characterCount()), text);
        QCOMPARE(iface->text(QAccessible::Value), text);
        QCOMPARE(row, currentRow(*w));
    }

    // The reader's press action must take the same path as a mouse click.
    void accessibleActionsDoWhatClicksDo()
    {
        auto w = open();
        // Tab 1 is Б. Pressing it shows Баг, whose page holds the админ link used next.
        accessible(tabs(*w)->tabButton(1))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(shown(*w), QStringLiteral("Б/0/Баг:"));
        accessible(locate(*w, QStringLiteral("link:админ")))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        // Following a link switches tab and row too, not only the description.
        QCOMPARE(shown(*w), QStringLiteral("А/0/Админ"));
    }

    // Checks the smaller windows: a guide table, the about box, the advertising form and a warning
    // box.
    void sideWindowsAreReadable()
    {
        // One tab-separated line in CP1251 gives one row of the guide table: the smiley in column
        // 0, its meaning in column 1.
        StringList smileys;
        smileys.setText(toCp1251(QStringLiteral(":-)\tулыбка")));
        // No parent window is needed to build the table.
        auto form = TTextForm::createGuideTable(nullptr, "Smiley", smileys);
        auto *grid = form->findChild<QTableWidget *>();
        QVERIFY(grid);
        QAccessibleTableInterface *table = accessible(grid)->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral(":-)"));
        QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("улыбка"));

        // The about box is checked on its own, without a main window.
        TAboutForm about;
        auto *site = about.findChild<QLabel *>(QStringLiteral("TeLabel2"));
        // The window opens on OK; Tab goes to the link.
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // The OK button has the focus when the box opens.
        QCOMPARE(about.focusWidget(), about.findChild<QWidget *>(QStringLiteral("TeButton1")));
        QAccessibleInterface *siteLink = accessible(site);
        QCOMPARE(siteLink->role(), QAccessible::Link);
        QCOMPARE(siteLink->text(QAccessible::Name), QStringLiteral("Quennic Software, quennic.example"));
        QVERIFY(siteLink->state().focusable);
        // Catches the URLs that links ask to open while this test runs, so the test can count
        // them.
        UrlCatcher catcher;
        // Enter on the focused link and the reader's press action each open the site once, hence
        // two equal URLs below.
        QTest::keyClick(site, Qt::Key_Return);
        siteLink->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(catcher.urls, QList<QUrl>(2, QUrl(QStringLiteral("https://quennic.example/"))));

        // The offer's description must equal the text the form copies to the clipboard, and must
        // not be empty.
        TAdvertisingForm advertising;
        QAccessibleInterface *offer = accessible(advertising.findChild<QWidget *>(QStringLiteral("TePaintBox1")));
        QCOMPARE(offer->text(QAccessible::Description), advertisingClipboardText());
        QVERIFY(!offer->text(QAccessible::Description).isEmpty());

        // A plain QMessageBox warning is enough for Qt to report the alert role.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("Таких слов здесь нет!"));
        QCOMPARE(accessible(&box)->role(), QAccessible::AlertMessage);
    }

    // Each row starts from a widget and expects where Tab, or Shift+Tab when backwards is true,
    // leaves the focus.
    void tabOrderIsListSearchDescription_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QString>("to");
        // clang-format off
        QTest::newRow("tabs to list") << "TeTabControl1" << false << "TeListBox1";
        QTest::newRow("list to search") << "TeListBox1" << false << "TeEdit1";
        QTest::newRow("search to description") << "TeEdit1" << false << "TeScrollBox1";
        QTest::newRow("description back to search") << "TeScrollBox1" << true << "TeEdit1";
        QTest::newRow("search back to list") << "TeEdit1" << true << "TeListBox1";
        // clang-format on
    }

    // Focus is followed through QApplication::focusWidget, not through the start widget, because
    // the key moves it elsewhere.
    void tabOrderIsListSearchDescription()
    {
        QFETCH(QString, from);
        QFETCH(bool, backwards);
        QFETCH(QString, to);
        auto w = open();
        auto *start = w->findChild<QWidget *>(from);
        start->setFocus();
        // The focus change may only come through the event loop, so the test waits for it.
        QTRY_VERIFY(start->hasFocus());
        // Backtab is sent with Shift, as the keyboard sends it.
        QTest::keyClick(start, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
    }

    // Each row starts at a row of tab А and expects where one key leaves the selection and the
    // description.
    void listKeysSelectAndShow_data()
    {
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("result");
        // clang-format off
        QTest::newRow("Down") << 0 << int(Qt::Key_Down) << "А/1/Апгрейд";
        QTest::newRow("Up") << 2 << int(Qt::Key_Up) << "А/1/Апгрейд";
        QTest::newRow("End") << 0 << int(Qt::Key_End) << "А/2/Архив";
        QTest::newRow("Home") << 2 << int(Qt::Key_Home) << "А/0/Админ";
        // Tab А has three rows, so one page from the top reaches the last row, Архив.
        QTest::newRow("Page Down") << 0 << int(Qt::Key_PageDown) << "А/2/Архив";
        QTest::newRow("Page Up") << 2 << int(Qt::Key_PageUp) << "А/0/Админ";
        // Keys at either end leave the selection where it is.
        QTest::newRow("Up at the top") << 0 << int(Qt::Key_Up) << "А/0/Админ";
        QTest::newRow("Down at the bottom") << 2 << int(Qt::Key_Down) << "А/2/Архив";
        // clang-format on
    }

    // The start row is reached by pressing Down, so the path to it goes through the same key
    // handling.
    void listKeysSelectAndShow()
    {
        QFETCH(int, startRow);
        QFETCH(int, key);
        QFETCH(QString, result);
        auto w = open();
        list(*w)->setFocus();
        for (int i = 0; i < startRow; ++i)
            QTest::keyClick(list(*w), Qt::Key_Down);
        // Checks the start row before the key under test, so a failure shows which step went
        // wrong.
        QCOMPARE(currentRow(*w), startRow);
        QTest::keyClick(list(*w), Qt::Key(key));
        QCOMPARE(shown(*w), result);
    }

    // Tab and Shift+Tab walk the links of the page in reading order; Enter or
    // Space follows the focused one, and the pane keeps the focus.
    void descriptionLinksByKeyboard_data()
    {
        // tabs is the number of Tab presses from the pane on the Баг page.
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("result");
        // clang-format off
        QTest::newRow("first link, Enter") << 1 << int(Qt::Key_Return) << "хакер" << "Х/0/Хакер";
        QTest::newRow("second link, Space") << 2 << int(Qt::Key_Space) << "админ" << "А/0/Админ";
        QTest::newRow("keypad Enter") << 1 << int(Qt::Key_Enter) << "хакер" << "Х/0/Хакер";
        // clang-format on
    }

    // The link is focused through the pane, the way a keyboard user would get there.
    void descriptionLinksByKeyboard()
    {
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(QString, focused);
        QFETCH(QString, result);
        auto w = open();
        pickTab(*w, QStringLiteral("Б"));
        pane(*w)->setFocus();
        QTRY_VERIFY(pane(*w)->hasFocus());
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The focused widget must be a label, since the links are labels.
        auto *link = qobject_cast<QLabel *>(QApplication::focusWidget());
        QVERIFY(link);
        QCOMPARE(link->text(), focused);
        QVERIFY(accessible(link)->state().focused);
        QTest::keyClick(link, Qt::Key(key));
        QCOMPARE(shown(*w), result);
        // After a link is followed, the focus goes back to the pane and is not left on a label of
        // the old page.
        QVERIFY(pane(*w)->hasFocus());
    }

    // The Баг page has two links, so Shift+Tab goes from the second to the first and then back to
    // the pane.
    void shiftTabWalksLinksBack()
    {
        auto w = open();
        pickTab(*w, QStringLiteral("Б"));
        const auto links = pane(*w)->pageLinks();
        QCOMPARE(links.size(), 2);
        // Uses the tab focus reason, as focus reached by Tab would have.
        links.last()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(links.last(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), links.first());
        QTest::keyClick(links.first(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), pane(*w));
    }

    // The focus frame is the only thing a focused link draws differently.
    void focusedLinkShowsAFrame()
    {
        // The link is captured unfocused, then again after Tab gives it the focus. The two
        // pictures must differ.
        auto w = open();
        pickTab(*w, QStringLiteral("Б"));
        DescriptionLabelWidget *link = pane(*w)->pageLinks().first();
        const QImage plain = link->grab().toImage();
        pane(*w)->setFocus();
        QTRY_VERIFY(pane(*w)->hasFocus());
        QTest::keyClick(pane(*w), Qt::Key_Tab);
        QVERIFY(link->hasFocus());
        QVERIFY(link->grab().toImage() != plain);
        // A click follows the link without giving it the focus.
        QCOMPARE(link->focusPolicy(), Qt::TabFocus);
    }

    // The search box holds "ар" before each row. boxText is its text afterwards, and result is
    // what is shown.
    void searchShortcuts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ctrlF");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QString>("result");
        // clang-format off
        QTest::newRow("Ctrl+F") << "" << true << "ар" << "А/2/Архив";
        // A letter typed in the list replaces the box text: "х" finds Хакер, row 0 of Х.
        QTest::newRow("a letter in the list") << "х" << false << "х" << "Х/0/Хакер";
        QTest::newRow("two letters in the list") << "ха" << false << "ха" << "Х/0/Хакер";
        // A blank typed in the list leaves the focus there and the box as it was, still showing
        // Архив.
        QTest::newRow("a blank in the list") << " " << false << "ар" << "А/2/Архив";
        // clang-format on
    }

    // Setting "ар" before the list takes the focus makes Архив the word on show at the start.
    void searchShortcuts()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ctrlF);
        QFETCH(QString, boxText);
        QFETCH(QString, result);
        auto w = open();
        edit(*w)->setText(QStringLiteral("ар"));
        list(*w)->setFocus();
        QTRY_VERIFY(list(*w)->hasFocus());
        if (ctrlF) {
            QTest::keyClick(list(*w), Qt::Key_F, Qt::ControlModifier);
            QVERIFY(edit(*w)->hasFocus());
            QCOMPARE(edit(*w)->selectedText(), boxText);
        } else {
            // Only the first character goes to the list. The rest, if any, goes to the box, where
            // that first one should have moved the focus.
            typeText(list(*w), typed.left(1));
            // The focus moves only for a non-blank character.
            QCOMPARE(edit(*w)->hasFocus(), !typed.trimmed().isEmpty());
            typeText(edit(*w), typed.mid(1));
        }
        QCOMPARE(edit(*w)->text(), boxText);
        QCOMPARE(shown(*w), result);
    }

    // Ctrl+Tab goes to the next letter and Ctrl+Shift+Tab to the previous one, both wrapping
    // around at the ends.
    void ctrlTabSwitchesLetters_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QString>("result");
        // clang-format off
        QTest::newRow("next") << "А" << false << "Б/0/Баг:";
        QTest::newRow("previous") << "Б" << true << "А/0/Админ";
        // From Ъ, the last letter, Ctrl+Tab wraps around to А.
        QTest::newRow("past the last") << "Ъ" << false << "А/0/Админ";
        QTest::newRow("before the first") << "А" << true << "Ъ/0/Твёрдый";
        // clang-format on
    }

    // The list keeps the focus after the switch, so the same key can be pressed again.
    void ctrlTabSwitchesLetters()
    {
        QFETCH(QString, start);
        QFETCH(bool, backwards);
        QFETCH(QString, result);
        auto w = open();
        // The window opens on А, so a tab is picked only for other starts.
        if (start != currentTab(*w))
            pickTab(*w, start);
        list(*w)->setFocus();
        QTRY_VERIFY(list(*w)->hasFocus());
        // Shift+Tab arrives as Backtab, so the backwards key is Backtab with both modifiers.
        if (backwards)
            QTest::keyClick(list(*w), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        else
            QTest::keyClick(list(*w), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(shown(*w), result);
        QVERIFY(list(*w)->hasFocus());
    }

    // Commands without a marked letter open by their first one.
    void everyMenuCommandHasAKey_data()
    {
        // Each row is a popup menu's object name, the letter typed in it, the command's object
        // name and whether the command opens a window.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("opensWindow");
        // clang-format off
        QTest::newRow("Advertising") << "CustomItem2" << "a" << "Advertising1" << true;
        // Feedback opens a URL instead of a window, so exactly one URL is caught.
        QTest::newRow("Feedback") << "CustomItem2" << "f" << "Feedback1" << false;
        QTest::newRow("About, marked") << "CustomItem2" << "b" << "HelpAbout1" << true;
        QTest::newRow("Smiley, marked") << "CustomItem5" << "s" << "Smiley1" << true;
        // clang-format on
    }

    // The command must fire exactly once, close the menu and leave no modal window open.
    void everyMenuCommandHasAKey()
    {
        QFETCH(QString, menu);
        QFETCH(QString, letter);
        QFETCH(QString, action);
        QFETCH(bool, opensWindow);
        auto w = open();
        UrlCatcher catcher;
        auto *popup = w->findChild<QMenu *>(menu);
        QAction *command = w->findChild<QAction *>(action);
        // Counts triggers, so a letter that fires nothing or fires twice fails the test.
        QSignalSpy triggered(command, &QAction::triggered);
        // A window opened by the command is closed with Escape.
        if (opensWindow)
            whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        // The popup is opened directly at a fixed point instead of through the menu bar, so only
        // its letter handling is tested.
        popup->popup(QPoint(0, 0));
        QTRY_VERIFY(popup->isVisible());
        // The letter is typed key by key, as a user would type it into the open menu.
        typeText(popup, letter);
        QTRY_COMPARE(triggered.count(), 1);
        // Waits until the window opened by the command has been closed by the handler.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(!popup->isVisible());
        QCOMPARE(catcher.urls.size(), opensWindow ? 0 : 1);
    }

    // The pictures are commands too: Tab reaches them, Enter or Space
    // clicks, and Escape closes what they open.
    void picturesByKeyboard_data()
    {
        // Each row is a picture's object name, the key pressed on it and what it should bring up:
        // the anecdote's text or the URL opened.
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("opened");
        // clang-format off
        QTest::newRow("anecdote, Enter") << "RxGIFAnimator2" << int(Qt::Key_Return) << "Первый";
        QTest::newRow("anecdote, Space") << "RxGIFAnimator2" << int(Qt::Key_Space) << "Первый";
        QTest::newRow("banner") << "RxGIFAnimator3" << int(Qt::Key_Return) << "https://example.org/red";
        // The logo opens the maker's site, with Space doing what Enter does.
        QTest::newRow("maker's logo") << "RxGIFAnimator1" << int(Qt::Key_Space) << "https://quennic.example/";
        // clang-format on
    }

    // Each picture takes the focus by Tab only, and a key click on it is handled as a mouse click.
    void picturesByKeyboard()
    {
        QFETCH(QString, picture);
        QFETCH(int, key);
        QFETCH(QString, opened);
        auto w = open();
        UrlCatcher catcher;
        auto *target = w->findChild<GifAnimator *>(picture);
        // TabFocus only, so a mouse click on the picture does not take the focus.
        QCOMPARE(target->focusPolicy(), Qt::TabFocus);
        QString shownText;
        // Any message box text is kept before Escape closes it. The anecdote uses a box, while the
        // banner and the logo open URLs.
        whenModal([&](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                shownText = box->text();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QTest::keyClick(target, Qt::Key(key));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // With no URL caught, the box text is compared, so one column covers both kinds of rows.
        QCOMPARE(catcher.urls.isEmpty() ? shownText : catcher.urls.first().toString(), opened);
    }

    // The list keeps one word selected whatever the mouse or keyboard do.
    void listKeepsItsSelection_data()
    {
        // Each gesture below would, in a plain list view, clear or toggle the selection.
        QTest::addColumn<QString>("gesture");
        // clang-format off
        QTest::newRow("click below the last word") << "empty";
        QTest::newRow("Ctrl+click on the selected word") << "ctrl-click";
        QTest::newRow("Ctrl+Space") << "ctrl-space";
        // clang-format on
    }

    // The selection is moved to row 1 first, so keeping it is not just the state left at load.
    void listKeepsItsSelection()
    {
        QFETCH(QString, gesture);
        auto w = open();
        QListView *view = list(*w);
        QTest::keyClick(view, Qt::Key_Down);
        const QString before = shown(*w);
        QCOMPARE(before, QStringLiteral("А/1/Апгрейд"));
        if (gesture == u"empty")
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, view->viewport()->height() - 5));
        else if (gesture == u"ctrl-click")
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              view->visualRect(view->model()->index(1, 0)).center());
        else
            QTest::keyClick(view, Qt::Key_Space, Qt::ControlModifier);
        // Tab, row and description must all be unchanged.
        QCOMPARE(shown(*w), before);
    }

    // Recorded words, then back and forward: the words kept and the position.
    void historyRecords_data()
    {
        // Each row gives the steps, the words the history should keep, and the current word (-1
        // when there is none).
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<int>>("words");
        QTest::addColumn<int>("current");
        // b: back, f: forward, s<id>: a search result, <id>: any other showing.
        // clang-format off
        QTest::newRow("nothing yet") << "" << QList<int> {} << -1;
        // Going back with one word leaves it current.
        QTest::newRow("back at the start") << "1 b" << QList<int> {1} << 1;
        QTest::newRow("back and forward") << "1 2 3 b b f" << QList<int> {1, 2, 3} << 2;
        QTest::newRow("forward at the end") << "1 2 f" << QList<int> {1, 2} << 2;
        // After going back twice, 1 is current. Recording 4 drops 2 and 3 and leaves {1, 4}.
        QTest::newRow("new word drops forward") << "1 2 3 b b 4" << QList<int> {1, 4} << 4;
        // A word equal to the current one is not recorded again.
        QTest::newRow("same word twice") << "1 1 2 2" << QList<int> {1, 2} << 2;
        // A search result following a search result replaces it, so s2 and s3 give way to s4 after
        // 1.
        QTest::newRow("typing refines one search") << "1 s2 s3 s4" << QList<int> {1, 4} << 4;
        // A browsed word in between keeps search results apart: s2, 5 and s3 all stay.
        QTest::newRow("search after browsing") << "s2 5 s3" << QList<int> {2, 5, 3} << 3;
        // s3 replaces s2, and 6 follows it. Going back makes 3 current, and s4 drops 6 and is
        // appended rather than replacing 3: {3, 4}.
        QTest::newRow("search after going back") << "s2 s3 6 b s4" << QList<int> {3, 4} << 4;
        // s1 equals the browsed current word, so nothing is added. s2 then follows 1 instead of
        // replacing it, since 1 came from browsing.
        QTest::newRow("search landing where browsing was") << "1 s1 s2" << QList<int> {1, 2} << 2;
        // clang-format on
    }

    // Drives a bare NavigationHistory, with no window, through the steps of the row.
    void historyRecords()
    {
        QFETCH(QString, steps);
        QFETCH(QList<int>, words);
        QFETCH(int, current);
        // A new history per row, empty, with current -1.
        NavigationHistory history;
        // Skipping empty parts makes "" no steps at all.
        for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step == u"b")
                history.back();
            else if (step == u"f")
                history.forward();
            else if (step.startsWith(QLatin1Char('s')))
                history.record(step.mid(1).toInt(), NavigationHistory::Source::Search);
            else
                history.record(step.toInt());
        }
        QCOMPARE(history.words(), words);
        QCOMPARE(history.current(), current);
    }

    // Going back restores tab, selection and description, however the word
    // was reached; Alt+Right and the mouse's forward button return.
    void historyInTheWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reached");
        QTest::addColumn<int>("steps");
        // clang-format off
        QTest::newRow("links and a tab") << "link" << "Х/0/Хакер" << 3;
        QTest::newRow("search, then the list") << "search" << "Х/1/Хакер" << 3;
        QTest::newRow("tab") << "tab" << "Б/0/Баг:" << 1;
        QTest::newRow("list") << "list" << "А/2/Архив" << 1;
        // clang-format on
    }

    // Each way of moving on must be undone one back step per recorded word, whichever widget holds
    // the focus.
    void historyInTheWindow()
    {
        QFETCH(QString, how);
        QFETCH(QString, reached);
        QFETCH(int, steps);
        auto w = open();
        // Down makes Апгрейд (А/1) the start, leaving the word shown at load one step behind it.
        QTest::keyClick(list(*w), Qt::Key_Down);
        const QString start = shown(*w);
        // From Апгрейд: архив, then tab Б showing Баг, then хакер. That is three words recorded.
        if (how == u"link") {
            clickLink(*w, QStringLiteral("архив"));
            pickTab(*w, QStringLiteral("Б"));
            clickLink(*w, QStringLiteral("хакер"));
        } else if (how == u"search") {
            // "хац" selects Хацкер, row 1 under Х. Up and Down then record Хакер and Хацкер again,
            // three steps in all.
            typeText(edit(*w), QStringLiteral("хац"));
            QTest::keyClick(list(*w), Qt::Key_Up);
            QTest::keyClick(list(*w), Qt::Key_Down);
        } else if (how == u"tab") {
            pickTab(*w, QStringLiteral("Б"));
        } else {
            QTest::keyClick(list(*w), Qt::Key_Down);
        }
        // Checks the path arrived where expected before going back.
        QCOMPARE(shown(*w), reached);

        // Back with the keyboard, wherever the focus is, to the start; then
        // to the word shown at load, which is as far back as it goes.
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(i % 2 ? static_cast<QWidget *>(edit(*w)) : list(*w), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(shown(*w), start);
        // One more step reaches the word shown at load.
        QTest::keyClick(pane(*w), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(shown(*w), QStringLiteral("А/0/Админ"));
        // Going back from the first word leaves it shown.
        QTest::keyClick(pane(*w), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(shown(*w), QStringLiteral("А/0/Админ"));

        // Forward again: Alt+Right once, then the mouse's forward button.
        QTest::keyClick(list(*w), Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(shown(*w), start);
        // The forward button on the pane's viewport replays the remaining steps.
        for (int i = 0; i < steps; ++i)
            QTest::mousePress(pane(*w)->viewport(), Qt::ForwardButton);
        QCOMPARE(shown(*w), reached);
        // After replaying every step no forward part is left.
        QVERIFY(!w->history().canGoForward());
    }

    // Typing three letters refines one search, so the history holds the load word (0) and just the
    // final result.
    void searchStepsAreOneStepBack()
    {
        auto w = open();
        // "х", "ха" and "хац" each search. The last selects Хацкер (word 4), which shows the
        // shared Хакер description.
        typeText(edit(*w), QStringLiteral("хац"));
        QCOMPARE(shown(*w), QStringLiteral("Х/1/Хакер"));
        QCOMPARE(w->history().words(), QList<int>({0, 4}));
        // The mouse's back button on the list goes one step back, past all three keystrokes, to
        // Админ.
        QTest::mousePress(list(*w)->viewport(), Qt::BackButton);
        QCOMPARE(shown(*w), QStringLiteral("А/0/Админ"));
        // Search text stays; a new showing after going back drops the forward part.
        pickTab(*w, QStringLiteral("Б"));
        QCOMPARE(w->history().words(), QList<int>({0, 2}));
        QVERIFY(!w->history().canGoForward());
    }
};

// Makes the application and runs the private slots in the order declared, initTestCase first, so
// firstWindowHasOurInterfaces opens the run's first window.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
