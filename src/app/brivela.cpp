/*
 * The main window of the dictionary browser. The constructor builds the menus, tool bar, status
 * bar, list model, tray icon, forms and banner timer, and routes every signal through
 * runReportingErrors. The word base is loaded only after the first paint. From then on the letter
 * tabs choose a unit, the list shows its words, and a selected row shows its description. The edit
 * box jumps to the headword that is typed, the timer rotates the banners, and the anecdote button
 * draws from a deck. The suggester and the find window hold on to the dictionary, so
 * releaseDictionary must drop them before m_wordBase is replaced.
 */
#include "app/brivela.h"

#include "ui_brivela.h"

#include "app/appicon.h"
#include "app/errorreport.h"
#include "app/findwindow.h"
#include "app/navigation.h"
#include "app/suggestionline.h"
#include "app/traymode.h"
#include "app/userkey.h"
#include "dict/search.h"
#include "find/suggest.h"
#include "forms/aboutform.h"
#include "forms/advertisingform.h"
#include "forms/messagebox.h"
#include "forms/textform.h"
#include "text/ansi.h"
#include "text/cp1251.h"
#include "view/accessibility.h"
#include "view/descriptionpane.h"
#include "view/gifanimator.h"
#include "view/lettertabcontrol.h"
#include "view/links.h"
#include "view/wordlistdelegate.h"
#include "view/wordlistmodel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

// Outer size of the window, fixed by setFixedSize in the constructor; the bar heights below are
// fixed in the same way.
constexpr int kWindowWidth = 583;
constexpr int kWindowHeight = 512;
constexpr int kMenuBarHeight = 19;
constexpr int kToolBarHeight = 37;
constexpr int kStatusBarHeight = 22;
// One minute between banners; LoadWordBase starts the timer only when the word base has banners.
constexpr int kBannerPeriodMs = 60000;

// Shown by TeEdit1Change when the typed text starts with a refused word; the edit box is then
// cleared.
const char *const kRefusedWordWarning
    = "Таких слов здесь нет! Их стоит поискать на юмористических сайтах вроде humor.example.";

// Each command has a 16 and a 32 pixel image, for example find-16.png and find-32.png, so menus
// and the tool bar each take the size nearest their own.
QIcon commandIcon(const char *name)
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/%1-16.png").arg(QLatin1String(name)), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/%1-32.png").arg(QLatin1String(name)), QSize(32, 32));
    return icon;
}

// Banner links come from the word base, which anyone can write: only web and
// mail addresses are opened, never a local file or program.
bool isOpenableLink(const QUrl &url)
{
    // The scheme is lower-cased before it is compared, so upper-case schemes pass too; an invalid
    // URL is refused whatever its scheme.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"mailto");
}

} // namespace

TBrivela::TBrivela(const QString &wordBasePath, QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TBrivela>()), m_wordBasePath(wordBasePath)
{
    installViewAccessibility();
    ui->setupUi(this);
    // The hints give a title, a system menu, minimise and close, but no maximise button, which
    // matches the fixed size set next.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWindowWidth, kWindowHeight);
    ui->TeMenuBar1->setFixedHeight(kMenuBarHeight);

    // The order matters: setupToolBar looks up the button of FindInDescriptions1, which
    // setupActions creates and adds to the bar.
    setupActions();
    setupToolBar();
    setupStatusBar();

    // Both are parented to the window, so Qt deletes them with it.
    m_listModel = new WordListModel(this);
    m_listDelegate = new WordListDelegate(this);
    ui->TeListBox1->setModel(m_listModel);
    ui->TeListBox1->setItemDelegate(m_listDelegate);
    QFont listFont = ui->TeListBox1->font();
    listFont.setPixelSize(13);
    ui->TeListBox1->setFont(listFont);
    QFont editFont = ui->TeEdit1->font();
    editFont.setPixelSize(12);
    ui->TeEdit1->setFont(editFont);

    ui->RxGIFAnimator2->setGifFile(QStringLiteral(":/pictures/anecdote.gif"));

    TrayIcon1 = new QSystemTrayIcon(applicationIcon(), this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(QStringLiteral("Brivela"));
    // TrayMode gets both the window and the icon; minimising and activation are passed on to it in
    // TeForm1Minimize and FormActivate.
    m_tray = new TrayMode(this, TrayIcon1, TrayMode::defaultTrayCheck(), this);

    AboutForm = new TAboutForm(this);
    AboutForm->setObjectName(QStringLiteral("AboutForm"));
    AdvertisingForm = new TAdvertisingForm(this);
    AdvertisingForm->setObjectName(QStringLiteral("AdvertisingForm"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kBannerPeriodMs);

    m_suggestionLine = new SuggestionLine(ui->TeEdit1->parentWidget());
    m_listArea = ui->TeListBox1->geometry();
    // This runs only after Timer1, TrayIcon1, the forms and m_suggestionLine exist, because it
    // connects to each of them.
    connectHandlers();
    setupAccessibility();
    setupKeyboard();

    // Centred on the free area of the window's screen; without a screen the system chooses the
    // position.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    ui->TeEdit1->setFocus();

    // This only resets the state; the word base itself is read after the first paint (see event).
    FormCreate();
}

// FormDestroy lets the dictionary's users go before the word base is reset.
TBrivela::~TBrivela() { FormDestroy(); }

QString TBrivela::defaultWordBasePath()
{
    // The word base file is looked for beside the executable, not in the working directory.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(WordBaseFileName));
}

// Index 0 is the version panel and 1 is the status panel; the index is not checked.
QLabel *TBrivela::statusPanel(int index) const { return m_statusPanels[index]; }

void TBrivela::setupActions()
{
    ui->FileExit1->setIcon(commandIcon("exit"));
    ui->Smiley1->setIcon(commandIcon("smiley"));
    ui->Acronym1->setIcon(commandIcon("acronym"));
    ui->Extensions1->setIcon(commandIcon("extensions"));
    ui->Users1->setIcon(commandIcon("users"));
    ui->HelpAbout1->setIcon(commandIcon("about"));
    ui->Feedback1->setIcon(commandIcon("feedback"));

    FindInDescriptions1 = new QAction(commandIcon("find"), QStringLiteral("&Find in descriptions"), this);
    FindInDescriptions1->setObjectName(QStringLiteral("FindInDescriptions1"));
    FindInDescriptions1->setToolTip(QStringLiteral("Find in descriptions"));
    FindInDescriptions1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    FindInDescriptions1->setShortcutContext(Qt::WindowShortcut);
    ui->CustomItem1->insertAction(ui->FileExit1, FindInDescriptions1);
    ui->CustomItem1->insertSeparator(ui->FileExit1);
    ui->TeToolBar1->addAction(FindInDescriptions1);
}

void TBrivela::setupToolBar()
{
    QToolBar *bar = ui->TeToolBar1;
    bar->setFixedHeight(kToolBarHeight);
    // The object names do not follow the bar's order: Feedback is number 7 and About is number 6.
    const std::pair<QAction *, const char *> buttons[] = {
        {ui->FileExit1, "TeSpeedButton1"},   {ui->Smiley1, "TeSpeedButton2"},         {ui->Acronym1, "TeSpeedButton3"},
        {ui->Extensions1, "TeSpeedButton4"}, {ui->Users1, "TeSpeedButton5"},          {ui->Feedback1, "TeSpeedButton7"},
        {ui->HelpAbout1, "TeSpeedButton6"},  {FindInDescriptions1, "TeSpeedButton8"},
    };
    for (const auto &[action, name] : buttons) {
        // widgetForAction gives a button only for actions already on the bar, so every action
        // listed here must have been added first.
        QWidget *button = bar->widgetForAction(action);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(37, 33);
    }
    // Separators are named TeSpeedDivider1, 2 and so on, in the order they appear on the bar.
    int divider = 0;
    for (QAction *action : bar->actions())
        if (action->isSeparator())
            bar->widgetForAction(action)->setObjectName(QStringLiteral("TeSpeedDivider%1").arg(++divider));

    // The bar's own margins are the skin's; the form's margins are spacers.
    auto *leftMargin = new QWidget(bar);
    leftMargin->setFixedSize(11, 1);
    // An 11 pixel spacer goes in before the first button; a 6 pixel spacer follows the logo at the
    // far end.
    bar->insertWidget(bar->actions().constFirst(), leftMargin);

    auto *space = new QWidget(bar);
    space->setObjectName(QStringLiteral("TeSpeedContainer1"));
    // The expanding space pushes the logo to the right edge of the bar.
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(space);

    auto *logoBox = new QWidget(bar);
    logoBox->setObjectName(QStringLiteral("TeSpeedContainer2"));
    logoBox->setFixedSize(88, 33);
    auto *logo = new GifAnimator(logoBox);
    logo->setObjectName(QStringLiteral("RxGIFAnimator1"));
    // The 31 pixel animator sits one pixel down inside its 33 pixel box, so it is centred on the
    // 33 pixel buttons.
    logo->setGeometry(0, 1, 88, 31);
    logo->setToolTip(QStringLiteral("Quennic"));
    logo->setCursor(Qt::PointingHandCursor);
    logo->setGifFile(QStringLiteral(":/pictures/logo.gif"));
    bar->addWidget(logoBox);
    auto *rightMargin = new QWidget(bar);
    rightMargin->setFixedSize(6, 1);
    bar->addWidget(rightMargin);
    connect(logo, &GifAnimator::clicked, this, [this] { runReportingErrors([this] { RxGIFAnimator1Click(); }); });
}

void TBrivela::setupStatusBar()
{
    ui->TeStatusBar1->setFixedHeight(kStatusBarHeight);
    const struct {
        int width;
        const char *text;
    } panels[] = {{120, "Version " BRIVELA_VERSION}, {300, "words"}};
    for (int i = 0; i < 2; ++i) {
        auto *panel = new QLabel(QLatin1String(panels[i].text), ui->TeStatusBar1);
        panel->setObjectName(QStringLiteral("TeStatusPanel%1").arg(i));
        panel->setFixedWidth(panels[i].width);
        // Plain text, so status and version strings are never read as rich text.
        panel->setTextFormat(Qt::PlainText);
        ui->TeStatusBar1->addWidget(panel);
        m_statusPanels[i] = panel;
    }
}

void TBrivela::connectHandlers()
{
    // Every handler runs under the standard error report: an exception is
    // shown and the program goes on.
    auto handle = [this](auto member) { return [this, member] { runReportingErrors([&] { (this->*member)(); }); }; };

    connect(ui->TeTabControl1, &LetterTabControl::currentChanged, this,
            [this] { runReportingErrors([this] { TeTabControl1Change(ui->TeTabControl1); }); });
    connect(ui->TeListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Rows selected by selectRow are skipped here; the code that moved the selection shows the
        // word itself, so each word is shown once.
        if (!m_selectingByProgram)
            runReportingErrors([this] { TeListBox1Click(ui->TeListBox1); });
    });
    connect(ui->TeEdit1, &QLineEdit::textChanged, this,
            [this] { runReportingErrors([this] { TeEdit1Change(ui->TeEdit1); }); });
    ui->TeScrollBox1->setLinkClickHandler(
        [this](DescriptionLabel &label) { runReportingErrors([&] { LinkClick(label); }); });
    // The delegate calls back for every row it paints, with the row's rectangle and whether it is
    // selected.
    m_listDelegate->setDrawItem([this](CaptionCanvas &canvas, int row, const QRect &rect, bool selected) {
        TeListBox1DrawItem(canvas, row, rect, selected);
    });

    // Passing Timer1 as the sender makes Timer1Timer advance; LoadWordBase passes null to show the
    // current banner without moving on.
    connect(Timer1, &QTimer::timeout, this, [this] { runReportingErrors([this] { Timer1Timer(Timer1); }); });
    connect(ui->RxGIFAnimator2, &GifAnimator::clicked, this, handle(&TBrivela::RxGIFAnimator2Click));
    connect(ui->RxGIFAnimator3, &GifAnimator::clicked, this, handle(&TBrivela::RxGIFAnimator3Click));
    // The icon reports a press as the reason it was activated: Trigger for the
    // left button.
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double click is left as NoButton, which TrayIcon1MouseDown ignores.
        Qt::MouseButton button = Qt::NoButton;
        if (reason == QSystemTrayIcon::Trigger)
            button = Qt::LeftButton;
        else if (reason == QSystemTrayIcon::Context)
            button = Qt::RightButton;
        else if (reason == QSystemTrayIcon::MiddleClick)
            button = Qt::MiddleButton;
        runReportingErrors([this, button] { TrayIcon1MouseDown(button); });
    });

    // Exit calls close directly, without the error report wrapper.
    connect(ui->FileExit1, &QAction::triggered, this, &QWidget::close);
    connect(ui->HelpAbout1, &QAction::triggered, this, handle(&TBrivela::HelpAbout1Execute));
    connect(ui->Advertising1, &QAction::triggered, this, handle(&TBrivela::Advertising1Execute));
    connect(ui->Feedback1, &QAction::triggered, this, handle(&TBrivela::Feedback1Execute));
    connect(ui->Smiley1, &QAction::triggered, this, handle(&TBrivela::Smiley1Execute));
    connect(ui->Acronym1, &QAction::triggered, this, handle(&TBrivela::Acronym1Execute));
    connect(ui->Extensions1, &QAction::triggered, this, handle(&TBrivela::Extensions1Execute));
    connect(ui->Users1, &QAction::triggered, this, handle(&TBrivela::Users1Execute));
    connect(FindInDescriptions1, &QAction::triggered, this, handle(&TBrivela::FindInDescriptions1Execute));
    connect(m_suggestionLine, &SuggestionLine::wordChosen, this,
            [this](int wordId) { runReportingErrors([&] { showWordById(wordId); }); });
}

void TBrivela::FormCreate()
{
    // Nothing is loaded yet: the word base starts empty and the deck holds no anecdotes.
    m_wordBase = WordBase();
    m_anecdoteDeck.clear();
}

void TBrivela::FormDestroy()
{
    // The deck is emptied first, then the dictionary's users, and the word base last.
    m_anecdoteDeck.clear();
    releaseDictionary();
    m_wordBase = WordBase();
}

// What was built on the dictionary lets go of it before the word base is
// replaced: the suggester, and the find window (which waits for an index
// being built).
void TBrivela::releaseDictionary()
{
    // The suggester is dropped so that nothing keeps a reference into the dictionary that is about
    // to be replaced.
    m_suggester.reset();
    if (m_findWindow)
        m_findWindow->setDictionary(nullptr);
}

bool TBrivela::event(QEvent *event)
{
    // The load starts once the window has been painted for the first time,
    // so that the user sees the window while the word base is read.
    if (event->type() == QEvent::Paint && !m_firstPaintSeen) {
        // The flag makes this a one-time step. The zero-delay timer runs the load after the paint
        // event has finished, not inside it.
        m_firstPaintSeen = true;
        QTimer::singleShot(0, this, [this] { runReportingErrors([this] { TeForm1FormShown(); }); });
    }
    return QMainWindow::event(event);
}

void TBrivela::changeEvent(QEvent *event)
{
    // The base class runs first, so isMinimized and isActiveWindow already reflect the new state.
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        runReportingErrors([this] { TeForm1Minimize(); });
    else if (event->type() == QEvent::ActivationChange && isActiveWindow())
        runReportingErrors([this] { FormActivate(); });
}

void TBrivela::TeForm1FormShown()
{
    // Paints at once, before the long load keeps the event loop busy.
    repaint();
    LoadWordBase();
}

void TBrivela::showStatus(const QString &text)
{
    m_statusPanels[1]->setText(text);
    // Repainted at once, because no events are handled between loading steps.
    m_statusPanels[1]->repaint();
}

int TBrivela::showMessage(const QString &text, const char *caption, QMessageBox::Icon icon)
{
    return ShowMessageWithCaption(this, text, caption, QMessageBox::Ok, icon);
}

void TBrivela::LoadWordBase()
{
    // On any exception the error is shown and termination is requested; m_loaded stays false, so
    // the find window gets no dictionary.
    try {
        releaseDictionary();
        // The callback writes each loading step into the status panel.
        m_wordBase = readWordBase(m_wordBasePath, [this](const QString &text) { showStatus(text); });
        showStatus(loadSummary(m_wordBase));

        // An empty rotation has nothing to show, so its timer stays off.
        m_bannerRotation.restart();
        if (m_wordBase.FBannerCount > 0)
            Timer1->start();
        // A null sender shows banner 0 without advancing; with no banners the area is cleared.
        Timer1Timer(nullptr);

        StringList tabs;
        m_wordBase.FDictionary.FillTabs(tabs);
        ui->TeTabControl1->setTabs(tabs);
        // Fills the list for the tab that is now current, selects its first row and shows that
        // word.
        TeTabControl1Change(nullptr);

        // Seeded from the clock, so anecdotes come in a different order on each run; the deck
        // starts with indices 0 to count - 1.
        m_random.seed(quint32(QDateTime::currentMSecsSinceEpoch()));
        m_anecdoteDeck.fill(m_wordBase.FAnecdoteCount);
        // Set only after every step above has succeeded.
        m_loaded = true;
    } catch (...) {
        showMessage(currentExceptionMessage(), "Error", QMessageBox::Critical);
        emit terminateRequested();
    }
}

const TDictUnit *TBrivela::currentUnit() const
{
    const int tab = ui->TeTabControl1->currentIndex();
    if (tab < 0)
        return nullptr;
    const QByteArray &caption = ui->TeTabControl1->tabs().at(tab);
    // The tab caption's first byte is the letter that GetUnit takes; no tab or an empty caption
    // gives null.
    return caption.isEmpty() ? nullptr : m_wordBase.FDictionary.GetUnit(uint8_t(caption.at(0)));
}

int TBrivela::selectedRow() const
{
    const QModelIndex current = ui->TeListBox1->currentIndex();
    // The current index counts only while it is also selected; after the selection is cleared the
    // result is -1.
    return current.isValid() && ui->TeListBox1->selectionModel()->isSelected(current) ? current.row() : -1;
}

void TBrivela::selectRow(int row)
{
    // Selecting by program is not a click: the caller shows the word itself.
    m_selectingByProgram = true;
    const int count = m_listModel->rowCount();
    if (count == 0) {
        ui->TeListBox1->selectionModel()->clear();
    } else {
        // Out-of-range rows are clamped: row 7 with 5 rows selects row 4, and -1 selects row 0.
        const QModelIndex index = m_listModel->index(std::clamp(row, 0, count - 1));
        ui->TeListBox1->setCurrentIndex(index);
        ui->TeListBox1->scrollTo(index);
    }
    m_selectingByProgram = false;
}

void TBrivela::selectTabQuietly(int index)
{
    // Blocking the signal keeps TeTabControl1Change from running, which would select row 0 and
    // show that word.
    const QSignalBlocker detached(ui->TeTabControl1);
    ui->TeTabControl1->setCurrentIndex(index);
}

void TBrivela::SetListCount(int n)
{
    // The count is set on the model; the viewport is then repainted in full.
    m_listModel->setCount(n);
    // The rows now stand for the words of another letter, even where their
    // number stays the same.
    ui->TeListBox1->viewport()->update();
}

void TBrivela::TeTabControl1Change(QObject *)
{
    // With no current unit the list is emptied and TeListBox1Click finds no row.
    const TDictUnit *unit = currentUnit();
    SetListCount(unit ? unit->Count() : 0);
    selectRow(0);
    TeListBox1Click();
}

void TBrivela::TeListBox1DrawItem(CaptionCanvas &canvas, int index, const QRect &rect, bool selected)
{
    const TDictUnit *unit = currentUnit();
    // The delegate may paint rows that the current unit no longer has, for example just after a
    // tab change.
    if (!unit || index < 0 || index >= unit->Count())
        return;
    unit->GetWord(index)->Draw(canvas, rect, rect.left(), rect.top(), selected);
}

void TBrivela::TeListBox1Click(QObject *)
{
    const int row = selectedRow();
    const TDictUnit *unit = currentUnit();
    if (row < 0 || !unit || row >= unit->Count())
        return;
    const TDictWord *word = unit->GetWord(row);
    // The description is looked up by the word's DescIndex; the word's id is passed along to
    // ShowDescription.
    m_wordBase.FDictionary.GetDescription(word->DescIndex())->ShowDescription(*ui->TeScrollBox1, word->WordId());
    ui->TeScrollBox1->pageShown();
    wordShown(word->WordId());
}

void TBrivela::TeEdit1Change(QObject *)
{
    // m_searching stays true during this call and is restored on every way out, exceptions
    // included.
    const QScopedValueRollback searching(m_searching, true);
    // The typed text is turned into bytes and lower-cased before the headword search.
    const QByteArray text = AnsiLowerCase(navigation::toSearchBytes(ui->TeEdit1->text()));
    if (text.isEmpty()) {
        updateSuggestions();
        return;
    }

    const std::optional<SearchHit> hit = searchHeadword(m_wordBase.FDictionary, text);
    // A hit is mapped to the tab whose caption is its one-byte letter; with no such tab, tab is -1
    // and the list is left as it was.
    const int tab = hit ? int(ui->TeTabControl1->tabs().IndexOf(QByteArray(1, char(hit->letter)))) : -1;
    if (tab >= 0) {
        const int old = ui->TeTabControl1->currentIndex();
        selectTabQuietly(tab);
        // The tab signal was blocked, so the row count is reset here, and only when the tab really
        // changed.
        if (old != tab)
            SetListCount(m_wordBase.FDictionary.GetUnit(hit->letter)->Count());
        const int found = hit->row;
        // Within the same tab the description is only rebuilt for another word.
        if (old != tab || selectedRow() != found) {
            selectRow(found);
            TeListBox1Click();
        }
    }

    // The check runs after the jump. clear() emits textChanged, so this method runs once more with
    // empty text, which only updates the suggestions.
    if (hasRefusedPrefix(m_wordBase.FRefusedWords, text)) {
        showMessage(QString::fromUtf8(kRefusedWordWarning), "Warning", QMessageBox::Warning);
        ui->TeEdit1->clear();
    }
    updateSuggestions();
}

void TBrivela::LinkClick(DescriptionLabel &sender)
{
    // A tag of -1 opens the smiley table, a tag of 0 or more is a word id, and any other negative
    // tag does nothing.
    const int id = sender.tag();
    if (id == -1) {
        ui->Smiley1->trigger();
        return;
    }
    if (id >= 0)
        showWordById(id);
}

void TBrivela::showWordById(int id)
{
    // findWord gives the word's letter and row; an unknown id is ignored.
    const auto place = navigation::findWord(m_wordBase.FDictionary, id);
    if (!place)
        return;
    selectTabQuietly(int(ui->TeTabControl1->tabs().IndexOf(QByteArray(1, char(place->letter)))));
    // The tab signal is blocked, so the row count is set here by hand.
    SetListCount(m_wordBase.FDictionary.GetUnit(place->letter)->Count());
    selectRow(place->row);
    TeListBox1Click();
}

void TBrivela::Timer1Timer(QObject *sender)
{
    // Only timer ticks advance the rotation. It wraps around: with 3 banners, index 2 goes back to
    // 0.
    if (sender)
        m_bannerRotation.advance(m_wordBase.FBannerCount);
    const TBanner *banner = m_bannerRotation.current(m_wordBase.FBanners);
    // With no banner on show, the old image and hint are cleared.
    if (!banner) {
        ui->RxGIFAnimator3->clearGif();
        ui->RxGIFAnimator3->setToolTip(QString());
        return;
    }
    ui->RxGIFAnimator3->setGif(banner->Image);
    // Hint and link are stored as Windows-1251 bytes and converted for display.
    ui->RxGIFAnimator3->setToolTip(fromCp1251(banner->Hint));
}

void TBrivela::RxGIFAnimator3Click()
{
    const TBanner *banner = m_bannerRotation.current(m_wordBase.FBanners);
    if (!banner)
        return;
    // Spaces around the link are trimmed before the URL is parsed.
    const QUrl link(fromCp1251(banner->Link).trimmed());
    if (isOpenableLink(link))
        QDesktopServices::openUrl(link);
}

void TBrivela::RxGIFAnimator1Click() { QDesktopServices::openUrl(QUrl(QLatin1String(Links::MakerSite))); }

void TBrivela::Feedback1Execute()
{
    QDesktopServices::openUrl(
        QUrl(QStringLiteral("mailto:%1?subject=%2")
                 .arg(QLatin1String(Links::FeedbackAddress), QLatin1String(Links::FeedbackSubject))));
}

void TBrivela::Advertising1Execute() { AdvertisingForm->exec(); }

void TBrivela::HelpAbout1Execute()
{
    // The About form shows the same version text as status panel 0.
    AboutForm->setVersionText(m_statusPanels[0]->text());
    AboutForm->exec();
}

void TBrivela::restoreWindow() { m_tray->restore(); }

void TBrivela::Smiley1Execute() { TTextForm::ShowGuideTable(this, "Smiley", m_wordBase.FSmileys); }
void TBrivela::Acronym1Execute() { TTextForm::ShowGuideTable(this, "Acronym", m_wordBase.FAcronyms); }
void TBrivela::Extensions1Execute() { TTextForm::ShowExtensionsTable(this, m_wordBase.FExtensions); }
void TBrivela::Users1Execute() { TTextForm::ShowGuideTable(this, "Users", m_wordBase.FUsers); }

void TBrivela::FindInDescriptions1Execute()
{
    // The window is created once and reused; it is placed beside the main window only when it is
    // created.
    if (!m_findWindow) {
        m_findWindow = new FindWindow(this);
        connect(m_findWindow, &FindWindow::wordChosen, this,
                [this](int wordId) { runReportingErrors([&] { showWordById(wordId); }); });
        // Beside the main window, right or left, where the screen has room,
        // so that the word chosen is seen next to the results; without room,
        // at the screen's left edge, over the word list rather than the
        // description.
        constexpr int kGap = 8;
        const QRect frame = frameGeometry();
        const QRect room = screen() ? screen()->availableGeometry() : QRect();
        const int width = m_findWindow->width();
        // Example: frame right edge 700, gap 8, width 400, screen right edge 1920; 1108 is less
        // than 1920, so the window goes to x = 708.
        if (frame.right() + kGap + width < room.right())
            m_findWindow->move(frame.right() + kGap, frame.top());
        else if (frame.left() - kGap - width > room.left())
            m_findWindow->move(frame.left() - kGap - width, frame.top());
        else if (!room.isEmpty())
            m_findWindow->move(room.left(), frame.top());
    }
    // Called on every opening, so a reloaded dictionary or a failed load is passed on; the window
    // never keeps an old pointer.
    m_findWindow->setDictionary(m_loaded ? &m_wordBase.FDictionary : nullptr);
    m_findWindow->show();
    m_findWindow->raise();
    m_findWindow->activateWindow();
    m_findWindow->queryBox()->setFocus(Qt::ShortcutFocusReason);
    // All text in the query box is selected, so typing replaces the last query.
    m_findWindow->queryBox()->selectAll();
}

void TBrivela::RxGIFAnimator2Click()
{
    // Returning here keeps draw from being called with a count that is not positive.
    if (m_wordBase.FAnecdoteCount <= 0)
        return;
    for (;;) {
        // The deck gives every anecdote once before any repeats, and refills itself when it runs
        // out.
        const int index = m_anecdoteDeck.draw(m_wordBase.FAnecdoteCount, m_random);
        touchUserSettingsKey();
        // A Latin A, then Cyrillic: the caption has always been spelt so.
        const QByteArray caption = "A" + toCp1251(QStringLiteral("некдот #")) + QByteArray::number(index);
        const int result = ShowMessageWithCaption(this, fromCp1251(m_wordBase.FAnecdotes.at(size_t(index))), caption,
                                                  QMessageBox::Ok | QMessageBox::Retry, QMessageBox::NoIcon);
        // Retry draws another anecdote; OK or closing the box ends the loop.
        if (result != ModalResult::Retry)
            return;
    }
}

void TBrivela::TeForm1Minimize() { m_tray->windowMinimized(); }

void TBrivela::TrayIcon1MouseDown(Qt::MouseButton button)
{
    // Only the left button restores the window; other buttons do nothing here.
    if (button == Qt::LeftButton)
        restoreWindow();
}

void TBrivela::FormActivate() { m_tray->windowActivated(); }
