#pragma once

#include <QLabel>

#include <utility>
#include <vector>

// The "did you mean" line under the search box: "Может быть:" and up to five
// headwords, each a link reached by Tab and followed with Enter, Space or a
// click. Hidden while it has nothing to offer.
class SuggestionLine : public QLabel
{
    Q_OBJECT

public:
    explicit SuggestionLine(QWidget *parent = nullptr);

    // The headwords offered, as (word id, caption as shown); an empty list
    // hides the line.
    void setSuggestions(const std::vector<std::pair<int, QString>> &words);
    const std::vector<std::pair<int, QString>> &suggestions() const { return m_words; }

signals:
    void wordChosen(int wordId);

protected:
    // Coming in by Tab puts the keyboard on the first link (on the last by
    // Shift+Tab), so that Enter follows it at once.
    void focusInEvent(QFocusEvent *event) override;

private:
    std::vector<std::pair<int, QString>> m_words;
};
