#include "view/wordlistview.h"

void WordListView::setLetter(const QString &letter)
{
    setAccessibleName(letter.isEmpty() ? QStringLiteral("Слова") : QStringLiteral("Слова на букву %1").arg(letter));
}

void WordListView::keyboardSearch(const QString &text)
{
    // Space also selects in a list: a blank alone starts no search.
    if (!text.trimmed().isEmpty())
        emit textTyped(text);
}

QItemSelectionModel::SelectionFlags WordListView::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // A click below the last word, Ctrl+click or Ctrl+Space on the selected
    // word would leave the list without a selection while its description
    // stays on show: such commands keep the selection as it is.
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect;
    return command;
}
