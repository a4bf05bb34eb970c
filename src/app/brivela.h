#pragma once

#include "app/anecdotedeck.h"
#include "app/bannerrotation.h"
#include "app/navigationhistory.h"
#include "wordbase/wordbase.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QRandomGenerator>

#include <memory>

class CaptionCanvas;
class DescriptionLabel;
class FindWindow;
class Suggester;
class SuggestionLine;
class TAboutForm;
class TAdvertisingForm;
class TrayMode;
class DescriptionPaneWidget;
class GifAnimator;
class LetterTabControl;
class QLabel;
class QLineEdit;
class QListView;
class QSystemTrayIcon;
class QTimer;
class WordListDelegate;
class WordListModel;

namespace Ui {
class TBrivela;
}

// The main window: letter tabs, word list, description pane and search box,
// the commands, and the word base it loads and holds for the whole run.
class TBrivela : public QMainWindow
{
    Q_OBJECT

public:
    // The window loads the word base at `wordBasePath` when it is first painted.
    explicit TBrivela(const QString &wordBasePath = defaultWordBasePath(), QWidget *parent = nullptr);
    ~TBrivela() override;

    // brivela.dat beside the executable.
    static QString defaultWordBasePath();

    void LoadWordBase();
    void SetListCount(int n);
    bool isLoaded() const { return m_loaded; }
    // The word base loaded, and the state of browsing it.
    const WordBase &wordBase() const { return m_wordBase; }
    const BannerRotation &bannerRotation() const { return m_bannerRotation; }
    const AnecdoteDeck &anecdoteDeck() const { return m_anecdoteDeck; }
    // Seeded at each load; the anecdotes draw from it.
    QRandomGenerator &random() { return m_random; }

    // The browsing handlers; called with no sender to reuse their effect.
    void TeTabControl1Change(QObject *sender = nullptr);
    void TeListBox1DrawItem(CaptionCanvas &canvas, int index, const QRect &rect, bool selected);
    void TeListBox1Click(QObject *sender = nullptr);
    void TeEdit1Change(QObject *sender = nullptr);
    void LinkClick(DescriptionLabel &sender);

    // The banner rotation: a tick (sender given) moves on to the next banner;
    // a call without a sender shows the current one again.
    void Timer1Timer(QObject *sender);
    void RxGIFAnimator3Click();

    void RxGIFAnimator1Click();
    void Feedback1Execute();
    void Advertising1Execute();
    void HelpAbout1Execute();

    // Shows the window again from the tray or the minimised state and raises
    // it: a left press on the tray icon, or a second start of the program.
    void restoreWindow();

    // The guide tables, each in a window of its own made for the showing.
    void Smiley1Execute();
    void Acronym1Execute();
    void Extensions1Execute();
    void Users1Execute();

    // "Find in descriptions" (Ctrl+Shift+F): opens the find window, made at
    // the first use; a result chosen there is shown here as a link would be.
    void FindInDescriptions1Execute();
    QAction *FindInDescriptions1 = nullptr;
    FindWindow *findWindow() const { return m_findWindow; }
    // The "did you mean" line under the search box.
    SuggestionLine *suggestionLine() const { return m_suggestionLine; }

    // Shows a random anecdote not yet shown in this cycle; Retry shows the next.
    void RxGIFAnimator2Click();

    // Hiding in the notification area: minimising hides the window behind
    // TrayIcon1, and only a left press on the icon brings it back.
    void TeForm1Minimize();
    void TrayIcon1MouseDown(Qt::MouseButton button);
    void FormActivate();
    TrayMode &tray() const { return *m_tray; }

    // Components, named as in the form.
    QSystemTrayIcon *TrayIcon1 = nullptr;
    QTimer *Timer1 = nullptr;
    QLabel *statusPanel(int index) const;
    // The side windows, made with the main window and kept for the whole run.
    TAboutForm *AboutForm = nullptr;
    TAdvertisingForm *AdvertisingForm = nullptr;

    // Back and forward through the headwords shown in this run (Alt+Left,
    // Alt+Right, the mouse's side buttons).
    void goBack();
    void goForward();
    const NavigationHistory &history() const { return m_history; }

signals:
    // The load failed and its message has been shown: the application ends.
    void terminateRequested();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();
    void releaseDictionary();
    void TeForm1FormShown();

    void setupToolBar();
    void setupStatusBar();
    void setupActions();
    void connectHandlers();
    void showStatus(const QString &text);
    void selectTabQuietly(int index);
    void selectRow(int row);
    int selectedRow() const;
    const TDictUnit *currentUnit() const;
    // A message of the window's message dialog: the given icon and OK only.
    int showMessage(const QString &text, const char *caption, QMessageBox::Icon icon);

    // Keyboard, screen reader and history (brivelaaccess.cpp).
    void setupAccessibility();
    void setupKeyboard();
    void wordShown(int wordId);
    void showWordById(int wordId);
    // Offers headwords for a search text that begins none (brivelaaccess.cpp).
    void updateSuggestions();
    NavigationHistory m_history;
    bool m_searching = false;
    bool m_restoring = false;

    std::unique_ptr<Ui::TBrivela> ui;
    QString m_wordBasePath;
    WordBase m_wordBase;
    BannerRotation m_bannerRotation;
    AnecdoteDeck m_anecdoteDeck;
    WordListModel *m_listModel = nullptr;
    WordListDelegate *m_listDelegate = nullptr;
    QLabel *m_statusPanels[2] = {nullptr, nullptr};
    bool m_firstPaintSeen = false;
    bool m_loaded = false;
    bool m_selectingByProgram = false;
    QRandomGenerator m_random;
    TrayMode *m_tray = nullptr;
    FindWindow *m_findWindow = nullptr;
    SuggestionLine *m_suggestionLine = nullptr;
    QRect m_listArea; // the word list's place in the form
    std::unique_ptr<Suggester> m_suggester; // made at the first search that needs it
};
