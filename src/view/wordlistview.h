#pragma once

#include <QListView>

// The word list: a list view that always keeps one word selected once a word
// is shown, and hands typed letters on instead of searching its own items,
// which carry no text.
class WordListView : public QListView
{
    Q_OBJECT

public:
    using QListView::QListView;

    // Names the list after the letter whose words it holds.
    void setLetter(const QString &letter);

    // Typed text goes to the search box, which knows the headwords.
    void keyboardSearch(const QString &text) override;

signals:
    void textTyped(const QString &text);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
};
