/*
 * printOut and printErr write UTF-8 and flush at once, so messages keep their order. Progress
 * draws a percentage on stderr only when stderr is a terminal, redraws only when the whole percent
 * changes, and its destructor erases the line it drew.
 */
#include "command.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>

void printOut(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    fflush(stdout);
}

void printErr(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    fwrite(utf8.constData(), 1, size_t(utf8.size()), stderr);
    fflush(stderr);
}

Progress::Progress(QString label) : m_label(std::move(label)), m_shown(isatty(fileno(stderr)) == 1) { }

Progress::~Progress()
{
    if (m_shown && m_percent >= 0)
        printErr(QStringLiteral("\r\033[K"));
}

void Progress::update(qint64 done, qint64 total)
{
    if (!m_shown || total <= 0)
        return;
    // 3 of 7 done gives 42; the clamp keeps overshoots within 0 to 100.
    const int percent = int(std::clamp<qint64>(done * 100 / total, 0, 100));
    if (percent == m_percent)
        return;
    m_percent = percent;
    printErr(QStringLiteral("\r%1: %2%").arg(m_label).arg(percent));
}
