#include "forms/guidetable.h"

#include "dict/search.h"
#include "text/ansi.h"

namespace {

// Cuts text at its first TAB; without one the whole text is the head and the
// tail is empty.
std::pair<QByteArray, QByteArray> cutAtTab(QByteArrayView text)
{
    const qsizetype tab = text.indexOf('\t');
    if (tab < 0)
        return {text.toByteArray(), QByteArray()};
    return {text.first(tab).toByteArray(), text.sliced(tab + 1).toByteArray()};
}

} // namespace

QList<QByteArray> splitTwoColumns(QByteArrayView line)
{
    auto [first, rest] = cutAtTab(line);
    return {first, rest};
}

QList<QByteArray> splitThreeColumns(QByteArrayView line)
{
    auto [first, rest] = cutAtTab(line);
    auto [second, third] = cutAtTab(rest);
    return {first, second, third};
}

int guideSearchRow(QByteArrayView typed, const QList<QByteArray> &firstColumn)
{
    const QByteArray text = AnsiLowerCase(typed);
    if (text.isEmpty())
        return -1;
    return searchRowBy(text, int(firstColumn.size()), [&](int row) { return AnsiLowerCase(firstColumn.at(row)); });
}
