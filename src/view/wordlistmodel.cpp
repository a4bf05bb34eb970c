#include "view/wordlistmodel.h"

void WordListModel::setCount(int n)
{
    n = std::max(n, 0);
    if (n < m_count) {
        beginRemoveRows({}, n, m_count - 1);
        m_count = n;
        endRemoveRows();
    } else if (n > m_count) {
        beginInsertRows({}, m_count, n - 1);
        m_count = n;
        endInsertRows();
    }
}

QVariant WordListModel::data(const QModelIndex &index, int role) const
{
    // Only the accessible name: the items are painted from the bucket, so a
    // display text would only be drawn twice.
    if (role != Qt::AccessibleTextRole || !m_name || !index.isValid() || index.row() >= m_count)
        return {};
    return m_name(index.row());
}
