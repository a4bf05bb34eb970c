/*
 * Keeps a back/forward list of shown headwords and maps the mouse's side buttons to Back and
 * Forward in one window. record trims the words ahead of the position before adding, and folds
 * successive search results into one entry until a browse or a move breaks the run.
 */
#include "app/navigationhistory.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

void NavigationHistory::record(int wordId, Source source)
{
    const bool fromSearch = source == Source::Search;
    // Showing the word already at the position adds nothing; a browse here still ends any search
    // run, so the next search result appends.
    if (m_position >= 0 && m_words.at(m_position) == wordId) {
        m_lastFromSearch = fromSearch && m_lastFromSearch;
        return;
    }
    // Drops what lies ahead: at position 1 of [a, b, c] this keeps [a, b], and the new word then
    // replaces b or follows it.
    m_words.resize(m_position + 1);
    if (fromSearch && m_lastFromSearch && m_position >= 0)
        m_words[m_position] = wordId; // typing on refines the same search
    else
        m_words.append(wordId);
    m_position = m_words.size() - 1;
    m_lastFromSearch = fromSearch;
}

std::optional<int> NavigationHistory::back()
{
    if (!canGoBack())
        return std::nullopt;
    // A search result after moving starts a new entry instead of overwriting the one moved to.
    m_lastFromSearch = false;
    return m_words.at(--m_position);
}

std::optional<int> NavigationHistory::forward()
{
    if (!canGoForward())
        return std::nullopt;
    m_lastFromSearch = false;
    return m_words.at(++m_position);
}

HistoryMouseButtons::HistoryMouseButtons(QWidget *window, std::function<void()> back, std::function<void()> forward)
    : QObject(window), m_window(window), m_back(std::move(back)), m_forward(std::move(forward))
{
    // The press goes to the widget under the pointer, which may take it for
    // itself (the list does): watch all of the application's widgets.
    qApp->installEventFilter(this);
}

bool HistoryMouseButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return false;
    const auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_window)
        return false;
    const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
    if (button == Qt::BackButton)
        m_back();
    else if (button == Qt::ForwardButton)
        m_forward();
    else
        return false;
    // Consumed, so the widget under the pointer never acts on the side-button press itself.
    return true;
}
