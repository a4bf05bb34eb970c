#pragma once

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

// The headwords shown during this run, in order, with a position that Back
// and Forward move. Showing a new word after going back drops the words
// ahead of the position, as a browser does. Held in memory only.
class NavigationHistory
{
public:
    enum class Source { Browse, Search };

    // A word has been shown. Successive results of one search (the box
    // being typed into) count as a single step.
    void record(int wordId, Source source = Source::Browse);

    bool canGoBack() const { return m_position > 0; }
    bool canGoForward() const { return m_position + 1 < m_words.size(); }
    // Moves the position and gives the word to show there, if any.
    std::optional<int> back();
    std::optional<int> forward();

    // The word at the position; -1 before anything was shown.
    int current() const { return m_position < 0 ? -1 : m_words.at(m_position); }
    const QList<int> &words() const { return m_words; }

private:
    QList<int> m_words;
    qsizetype m_position = -1;
    bool m_lastFromSearch = false;
};

// Turns the mouse's back and forward buttons, pressed anywhere in one
// window, into calls.
class HistoryMouseButtons : public QObject
{
public:
    HistoryMouseButtons(QWidget *window, std::function<void()> back, std::function<void()> forward);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<void()> m_back;
    std::function<void()> m_forward;
};
