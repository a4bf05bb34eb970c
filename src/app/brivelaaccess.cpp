// The main window's keyboard paths, accessible names and navigation history:
// everything that lets the dictionary be used without a mouse or without sight.
#include "app/brivela.h"

#include "ui_brivela.h"

#include "app/errorreport.h"
#include "dict/caption.h"
#include "text/cp1251.h"
#include "view/lettertabcontrol.h"
#include "view/wordlistmodel.h"
#include "view/wordlistview.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QToolBar>

namespace {

// Opens a menu item whose caption has no marked letter by its first letter,
// when no other item of the menu answers to that letter: the captions stay
// exactly as they are, and every command of a menu still has its key.
class FirstLetterKeys : public QObject
{
public:
    explicit FirstLetterKeys(QMenu *menu) : QObject(menu) { menu->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() != Qt::NoModifier || key->text().size() != 1 || !key->text().at(0).isLetter())
            return false;
        auto *menu = static_cast<QMenu *>(watched);
        const QString letter = key->text().toUpper();
        QAction *found = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
                continue;
            const QKeySequence marked = QKeySequence::mnemonic(action->text());
            if (!marked.isEmpty()) {
                if (marked.toString().endsWith(letter))
                    return false; // a marked letter is the menu's own business
                continue;
            }
            if (action->text().left(1).toUpper() == letter) {
                if (found)
                    return false;
                found = action;
            }
        }
        if (!found)
            return false;
        menu->setActiveAction(found);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &enter);
        return true;
    }
};

} // namespace

void TBrivela::setupAccessibility()
{
    ui->TeEdit1->setAccessibleName(QStringLiteral("Поиск"));
    ui->Image1->setAccessibleName(ui->Image1->toolTip());
    ui->TeListBox1->setLetter(QString());
    m_listModel->setNameProvider([this](int row) {
        const TDictUnit *unit = currentUnit();
        return unit && row < unit->Count() ? fromCp1251(caption::shown(unit->GetWord(row)->Caption())) : QString();
    });
    // The tool buttons show only pictures: each is named by its hint.
    for (QAction *action : ui->TeToolBar1->actions())
        if (QWidget *button = ui->TeToolBar1->widgetForAction(action); button && !action->isSeparator())
            button->setAccessibleName(action->toolTip());
}

void TBrivela::setupKeyboard()
{
    for (QMenu *menu : ui->TeMenuBar1->findChildren<QMenu *>())
        new FirstLetterKeys(menu);

    auto shortcut = [this](const QKeySequence &keys, auto slot) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this, slot] { runReportingErrors(slot); });
    };
    shortcut(QKeySequence::Find, [this] {
        ui->TeEdit1->setFocus(Qt::ShortcutFocusReason);
        ui->TeEdit1->selectAll();
    });
    // Ctrl+Tab picks a letter as a click on its tab does; the ends wrap round.
    auto stepTab = [this](int step) {
        LetterTabControl *tabs = ui->TeTabControl1;
        if (tabs->count() > 1)
            tabs->setCurrentIndex((tabs->currentIndex() + step + tabs->count()) % tabs->count());
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), [stepTab] { stepTab(1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), [stepTab] { stepTab(-1); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { goBack(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { goForward(); });
    shortcut(QKeySequence(Qt::Key_Back), [this] { goBack(); });
    shortcut(QKeySequence(Qt::Key_Forward), [this] { goForward(); });
    new HistoryMouseButtons(
        this, [this] { runReportingErrors([this] { goBack(); }); },
        [this] { runReportingErrors([this] { goForward(); }); });

    // A letter typed in the list starts a search with it.
    connect(ui->TeListBox1, &WordListView::textTyped, this, [this](const QString &text) {
        ui->TeEdit1->setFocus(Qt::OtherFocusReason);
        ui->TeEdit1->setText(text);
    });
}

void TBrivela::wordShown(int wordId)
{
    const int tab = ui->TeTabControl1->currentIndex();
    ui->TeListBox1->setLetter(tab < 0 ? QString() : fromCp1251(ui->TeTabControl1->tabs().at(tab)));
    if (!m_restoring)
        m_history.record(wordId, m_searching ? NavigationHistory::Source::Search : NavigationHistory::Source::Browse);
}

void TBrivela::goBack()
{
    if (const auto wordId = m_history.back()) {
        const QScopedValueRollback restoring(m_restoring, true);
        showWordById(*wordId);
    }
}

void TBrivela::goForward()
{
    if (const auto wordId = m_history.forward()) {
        const QScopedValueRollback restoring(m_restoring, true);
        showWordById(*wordId);
    }
}
