#pragma once

#include <QAbstractListModel>

#include <functional>

// The word list's model: only a count of items. Each item stands for the word
// at its row in the selected letter's bucket and is painted from it, so the
// model holds no text at all; a screen reader asks it for an item's name,
// which it takes from the bucket on each request.
class WordListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_count; }
    QVariant data(const QModelIndex &index, int role) const override;

    // Gives the name of the word at a row, as shown (without accent marks).
    void setNameProvider(std::function<QString(int row)> provider) { m_name = std::move(provider); }

    // Drops items from the end or appends empty ones until there are n.
    void setCount(int n);

private:
    int m_count = 0;
    std::function<QString(int row)> m_name;
};
