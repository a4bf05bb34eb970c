// The Qt side of the dictionary: the description pane and its labels, the
// letter tabs, the word list model and the GIF animation.
#include "dict/description.h"
#include "view/descriptionpane.h"
#include "view/gifanimator.h"
#include "view/lettertabcontrol.h"
#include "view/skin.h"
#include "view/wordlistmodel.h"
#include <QApplication>

#include <QFile>
#include <QMovie>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Returns an empty array when the fixture cannot be opened, so a missing file shows up as a failed
// isEmpty check in the caller rather than as a crash.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(BRIVELA_FIXTURES_DIR "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A description of `lines` plain lines of two words each.
std::unique_ptr<TWordDescription> description(int lines, const QByteArray &word = "word")
{
    // Line i holds the text word+i, a space and a reference with tag i and caption "link"; for
    // example, description(2) yields references tagged 0 and 1, which the link tests below rely
    // on.
    auto d = std::make_unique<TWordDescription>();
    for (int i = 0; i < lines; ++i) {
        auto line = std::make_unique<TDescriptionLine>();
        line->append(std::make_unique<TTextElement>(word + QByteArray::number(i)));
        line->append(std::make_unique<TSpaceElement>());
        line->append(std::make_unique<TRefElement>(i, "link"));
        d->appendLine(std::move(line));
    }
    return d;
}

StringList captions(int n)
{
    // Gives n one-byte captions, each one greater than the last from 0xC0; callers here ask for at
    // most five, so the byte never passes its range.
    StringList list;
    for (int i = 0; i < n; ++i)
        list.append(QByteArray(1, char(0xC0 + i))); // А, Б, В...
    return list;
}

} // namespace

class TestView : public QObject
{
    Q_OBJECT

private slots:
    void labelsAreTenPointPlainText()
    {
        applySkin(*qApp);
        // The skin is applied before the pane is built, so the check on the content's font family
        // shows that the skin does not replace the page's face.
        DescriptionPaneWidget pane;
        pane.resize(369, 305);
        auto line = std::make_unique<TDescriptionLine>();
        // Markup is passed as caption text to show that labels use Qt::PlainText and display the
        // tags literally.
        line->append(std::make_unique<TTextElement>("<b>bold?</b>"));
        line->append(std::make_unique<TRefElement>(3, "\xD1\xEB\xEE\xE2\xEE")); // "Слово"
        // Labels are laid left to right with no gap from x = 10: if the text label were 60 pixels
        // wide, the link would start at 70, as checked below.
        line->Layout(pane, 10);

        DescriptionLabelWidget *text = pane.label(0);
        DescriptionLabelWidget *link = pane.label(1);
        QCOMPARE(text->text(), QStringLiteral("<b>bold?</b>"));
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QCOMPARE(text->font().pointSize(), 10);
        // The page's narrow face reaches every label, also under the skin.
        QCOMPARE(text->font().family(), pane.content()->font().family());
        QCOMPARE(pane.content()->font().family(), QStringLiteral("Nimbus Sans Narrow"));
        QCOMPARE(text->size(), text->sizeHint());
        QCOMPARE(link->text(), QStringLiteral("Слово"));
        QCOMPARE(link->x(), 10 + text->width());
        // Only reference labels get pure blue and the pointing-hand cursor; plain text keeps the
        // arrow.
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(text->cursor().shape(), Qt::ArrowCursor);
    }

    // Every label takes the size QLabel gives its text in its face, also when
    // the same text comes again or comes in another size.
    void labelsTakeTheirTextsSize_data()
    {
        // Each row gives the captions of the extra labels and the point size they are switched to
        // after being set at 10.
        QTest::addColumn<QByteArrayList>("texts");
        QTest::addColumn<int>("points");
        // clang-format off
        QTest::newRow("words and spaces") << QByteArrayList {"word", " ", "\xF1\xEB\xEE\xE2\xEE", " ", "word"} << 10;
        QTest::newRow("empty") << QByteArrayList {"", "x", ""} << 10;
        QTest::newRow("tab and ampersand") << QByteArrayList {"a\tb", "&amp;", "a&b"} << 10;
        QTest::newRow("markup stays text") << QByteArrayList {"<b>bold</b>", "<br>"} << 10;
        // These texts were already sized at 10 points by the page shown first, so the labels must
        // follow the new size of 16 or 7 rather than the size the text was first measured at.
        QTest::newRow("text met before, larger") << QByteArrayList {"word", " ", "\xF1\xEB\xEE\xE2\xEE"} << 16;
        QTest::newRow("text met before, smaller") << QByteArrayList {"word", "x", "\xF1\xEB\xEE\xE2\xEE"} << 7;
        // clang-format on
    }

    void labelsTakeTheirTextsSize()
    {
        QFETCH(QByteArrayList, texts);
        QFETCH(int, points);
        applySkin(*qApp);
        DescriptionPaneWidget pane;
        pane.resize(369, 305);
        // ShowDescription fills the pane with the page's own labels first; the labels made below
        // come after them in child order.
        auto measured = description(3); // sizes "word0", " " and "link" first
        measured->ShowDescription(pane, -1);
        for (const QByteArray &text : texts) {
            DescriptionLabel *label = pane.makeLabel();
            // The size is set before and after the caption, so a label must remeasure when its
            // font changes after the text is set.
            label->setFontSize(10);
            label->setCaption(text);
            label->setFontSize(points);
        }
        pane.pageShown();
        // Walks only the last texts.size() children, the labels made by makeLabel, skipping the
        // page's own labels.
        for (int i = pane.childCount() - int(texts.size()); i < pane.childCount(); ++i) {
            const DescriptionLabelWidget *label = pane.label(i);
            // A reference QLabel with the same font, no margin and no indent gives the size each
            // label must equal exactly.
            QLabel plain(pane.content());
            plain.setTextFormat(Qt::PlainText);
            plain.setMargin(0);
            plain.setIndent(0);
            plain.setFont(label->font());
            plain.setText(label->text());
            plain.adjustSize();
            QCOMPARE(label->font().pointSize(), points);
            QCOMPARE(label->size(), plain.size());
        }
    }

    // A page shown over another reaches the screen whole: what the window
    // holds is what the pane draws afresh, also where labels paint their own
    // background.
    void newPageReachesTheScreen_data()
    {
        QTest::addColumn<bool>("opaque");
        QTest::newRow("transparent labels") << false;
        QTest::newRow("opaque labels") << true;
    }

    void newPageReachesTheScreen()
    {
        QFETCH(bool, opaque);
        DescriptionPaneWidget pane;
        pane.resize(369, 305);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        // The page's view only: the frame's corner is drawn apart from it.
        const QRect view(pane.viewport()->mapTo(&pane, QPoint()), pane.viewport()->size());
        // Compares what the window system holds against a fresh render of the pane; QTRY_COMPARE
        // retries because the screen updates after the event loop runs.
        const auto onScreen = [&] {
            return pane.screen()->grabWindow(pane.winId()).toImage().copy(view).convertToFormat(QImage::Format_RGB32);
        };
        const auto drawn = [&] { return pane.grab(view).toImage().convertToFormat(QImage::Format_RGB32); };

        auto first = description(12, "first");
        first->ShowDescription(pane, -1);
        pane.pageShown();
        QTRY_COMPARE(onScreen(), drawn());
        const QImage firstImage = drawn();

        // Words starting with "W" make the second page look different, which is checked before the
        // screen comparison so an unchanged screen cannot pass.
        auto next = description(12, "W");
        next->ShowDescription(pane, -1);
        // Only the labels of the new page are visible; hidden labels left over from the first page
        // keep their setting.
        for (int i = 0; i < pane.childCount(); ++i)
            if (pane.isChildVisible(i))
                pane.label(i)->setTransparent(!opaque);
        pane.pageShown();
        QVERIFY(drawn() != firstImage);
        QTRY_COMPARE(onScreen(), drawn());
    }

    void linkClickReachesTheHandler()
    {
        DescriptionPaneWidget pane;
        pane.resize(369, 305);
        QList<int> clicked;
        // The handler receives the clicked label, and the test records its tag to show which
        // reference was hit.
        pane.setLinkClickHandler([&](DescriptionLabel &label) { clicked.append(label.tag()); });
        auto page = description(2);
        page->ShowDescription(pane, -1);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QTest::mouseClick(pane.label(0), Qt::LeftButton); // text: no handler
        // Label 0 is text and calls no handler; label 3 is expected to report tag 1, the reference
        // on the second line.
        QTest::mouseClick(pane.label(3), Qt::LeftButton);
        QCOMPARE(clicked, QList<int> {1});
    }

    // A link clicked while another holds the keyboard focus: the new page is
    // on show whole and the pane keeps the focus, so that Tab walks the new
    // page's links.
    void clickedLinkShowsTheNextPage()
    {
        DescriptionPaneWidget pane;
        pane.resize(369, 305);
        auto first = description(2);
        auto next = description(3, "next");
        // The handler replaces the page from inside the click itself, so the clicked label's page
        // is swapped while its event is still being handled.
        pane.setLinkClickHandler([&](DescriptionLabel &) {
            next->ShowDescription(pane, -1);
            pane.pageShown();
        });
        first->ShowDescription(pane, -1);
        pane.pageShown();
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        // Focus is put on a label of the old page, so the checks below show that focus falls back
        // to the pane rather than staying on a hidden label.
        pane.label(1)->setFocus(Qt::TabFocusReason);
        QVERIFY(pane.label(1)->hasFocus());
        QTest::mouseClick(pane.label(3), Qt::LeftButton);

        QCOMPARE(pane.pageLinks().size(), 3);
        for (const DescriptionLabelWidget *link : pane.pageLinks())
            QVERIFY(link->isVisible());
        QCOMPARE(QApplication::focusWidget(), &pane);
        // One Tab step from the pane must land on the first link of the new page.
        QVERIFY(pane.focusNextPrevChild(true));
        QCOMPARE(QApplication::focusWidget(), pane.pageLinks().first());
    }

    // A long page makes the content taller than the view so that it scrolls;
    // every new page starts at the top; a short one needs no scroll bar.
    void longPagesScroll()
    {
        DescriptionPaneWidget pane;
        pane.resize(369, 305);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));

        // Sixty lines exceed the 305-pixel pane, so the content must grow past the viewport and
        // the last label must lie inside it.
        auto longPage = description(60);
        longPage->ShowDescription(pane, -1);
        pane.pageShown();
        QVERIFY(pane.content()->height() > pane.viewport()->height());
        QVERIFY(pane.content()->height() >= pane.label(pane.childCount() - 1)->geometry().bottom());
        QVERIFY(pane.verticalScrollBar()->maximum() > 0);
        QCOMPARE(pane.horizontalScrollBar()->maximum(), 0);
        // The view is scrolled to the bottom so that showing the page again must reset it to the
        // top.
        pane.verticalScrollBar()->setValue(pane.verticalScrollBar()->maximum());

        longPage->ShowDescription(pane, -1);
        pane.pageShown();
        QCOMPARE(pane.verticalScrollBar()->value(), 0);

        auto shortPage = description(2, "short");
        shortPage->ShowDescription(pane, -1);
        pane.pageShown();
        // A short page's content shrinks back to exactly the viewport size, leaving no vertical
        // range.
        QTRY_COMPARE(pane.content()->size(), pane.viewport()->size());
        QCOMPARE(pane.verticalScrollBar()->maximum(), 0);
    }

    void panePagesLiveThroughThreeShowings()
    {
        DescriptionPaneWidget pane;
        auto page = description(1);
        // Labels of a replaced page are kept hidden through one more showing and deleted at the
        // next; the QPointer turns null on deletion, and the child count stays at 4 instead of
        // growing.
        page->ShowDescription(pane, -1);
        QPointer<DescriptionLabelWidget> first = pane.label(0);
        page->ShowDescription(pane, -1);
        QVERIFY(first && first->isHidden());
        QCOMPARE(pane.childCount(), 4);
        page->ShowDescription(pane, -1);
        QVERIFY(!first);
        QCOMPARE(pane.childCount(), 4);
        QCOMPARE(pane.content()->findChildren<DescriptionLabelWidget *>().size(), 4);
    }

    void tabSelection_data()
    {
        // Each row holds the index requested, the tab expected to be selected afterwards, and how
        // many currentChanged signals are expected.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("notified");

        QTest::newRow("another tab") << 3 << 3 << 1;
        QTest::newRow("the selected tab") << 0 << 0 << 0;
        QTest::newRow("negative") << -1 << 0 << 0;
        QTest::newRow("past the last") << 5 << 0 << 0;
    }

    void tabSelection()
    {
        QFETCH(int, index);
        QFETCH(int, selected);
        QFETCH(int, notified);

        LetterTabControl tabs;
        tabs.resize(583, 356);
        QSignalSpy changed(&tabs, &LetterTabControl::currentChanged);
        QCOMPARE(tabs.currentIndex(), -1);
        // setTabs selects tab 0 without emitting currentChanged, so the spy starts at zero before
        // the index under test is applied.
        tabs.setTabs(captions(5));
        QCOMPARE(tabs.currentIndex(), 0);
        QCOMPARE(changed.count(), 0);
        tabs.setCurrentIndex(index);
        QCOMPARE(tabs.currentIndex(), selected);
        QCOMPARE(changed.count(), notified);
        // Exactly one button is checked: the one for the selected tab.
        for (int i = 0; i < tabs.count(); ++i)
            QCOMPARE(tabs.tabButton(i)->isChecked(), i == selected);
    }

    // Tabs that do not fit on one row wrap onto more, each row filled.
    void tabsWrap_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::newRow("a few") << 6 << 1;
        QTest::newRow("the whole alphabet") << 32 << 2;
        QTest::newRow("more than two rows hold") << 60 << 4;
    }

    void tabsWrap()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        LetterTabControl tabs;
        tabs.resize(583, 356);
        StringList list;
        // Captions are the single bytes 0 to count-1; only their number matters for the wrap.
        for (int i = 0; i < count; ++i)
            list.append(QByteArray(1, char(i)));
        tabs.setTabs(list);
        QSet<int> tops;
        // Collecting distinct top edges counts the rows; each button must fit within the 583-pixel
        // width and be at least MinTabWidth wide.
        for (int i = 0; i < count; ++i) {
            const QRect r = tabs.tabButton(i)->geometry();
            QVERIFY(r.left() >= 0 && r.right() < 583);
            QVERIFY(r.width() >= LetterTabControl::MinTabWidth);
            tops.insert(r.top());
        }
        QCOMPARE(tops.size(), rows);
        // The page begins one pixel below the last row: with 2 rows it starts at 1 + 2 *
        // TabHeight.
        QCOMPARE(tabs.pageTop(), 1 + rows * LetterTabControl::TabHeight);
    }

    void tabClickAndKeys()
    {
        LetterTabControl tabs;
        tabs.resize(583, 356);
        tabs.setTabs(captions(4));
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QSignalSpy changed(&tabs, &LetterTabControl::currentChanged);
        QTest::mouseClick(tabs.tabButton(2), Qt::LeftButton);
        // Clicking the selected tab again keeps it checked and emits nothing, so the two clicks
        // and the two Right presses produce only two signals in all.
        QTest::mouseClick(tabs.tabButton(2), Qt::LeftButton); // already selected: stays down
        QCOMPARE(tabs.currentIndex(), 2);
        QVERIFY(tabs.tabButton(2)->isChecked());
        QTest::keyClick(&tabs, Qt::Key_Right);
        QTest::keyClick(&tabs, Qt::Key_Right); // past the last: nothing
        QCOMPARE(tabs.currentIndex(), 3);
        QCOMPARE(changed.count(), 2);
    }

    void listModelHoldsOnlyACount()
    {
        WordListModel model;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        // Growing the count inserts rows in one step, repeating the same count emits nothing, and
        // shrinking removes rows in one step, so each spy sees exactly one signal.
        model.setCount(5);
        QCOMPARE(model.rowCount(), 5);
        model.setCount(5);
        model.setCount(2);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(removed.count(), 1);
        // The model has no data for its rows; it only supplies a row count.
        QVERIFY(!model.data(model.index(0, 0), Qt::DisplayRole).isValid());
        // A negative count is clamped to zero rows.
        model.setCount(-3);
        QCOMPARE(model.rowCount(), 0);
    }

    // The animation keeps its own copy of the bytes and plays them.
    void gifAnimatorPlaysItsCopy()
    {
        GifAnimator gif;
        gif.resize(468, 60);
        QByteArray bytes = fixture("banner-animated.gif");
        QVERIFY(!bytes.isEmpty());
        gif.setGif(bytes);
        // The caller's buffer is zeroed after setGif, so the playing movie and the gif()
        // comparison with a fresh read show that the animator kept its own copy.
        bytes.fill('\0');
        QVERIFY(gif.movie());
        QCOMPARE(gif.movie()->state(), QMovie::Running);
        QCOMPARE(gif.movie()->frameCount(), 2);
        QCOMPARE(gif.gif(), fixture("banner-animated.gif"));
        // Loading the movie does not resize the widget away from the size it was given.
        QCOMPARE(gif.size(), QSize(468, 60));

        QSignalSpy clicked(&gif, &GifAnimator::clicked);
        gif.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gif));
        QTest::mouseClick(&gif, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);

        // Clearing drops both the movie and the stored bytes.
        gif.clearGif();
        QVERIFY(!gif.movie());
        QVERIFY(gif.gif().isEmpty());
    }
};

QTEST_MAIN(TestView)
#include "tst_view.moc"
