// Loads a word base the way the program does, without the window, and prints
// its summary and the memory the process holds before the load, after it
// (the model) and at its peak; a process to time, e.g.
//   /usr/bin/time -v brivela-load-base FILE
#include "dict/loaderror.h"
#include "wordbase/wordbase.h"

#include <QFile>

#include <cstdio>

namespace {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    try {
        const long long before = statusKb("VmRSS");
        const WordBase base = readWordBase(QString::fromLocal8Bit(argv[1]));
        std::printf("%s\nresident before the load %lld kB, after it %lld kB, at the peak %lld kB\n",
                    qPrintable(loadSummary(base)), before, statusKb("VmRSS"), statusKb("VmHWM"));
    } catch (const LoadError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
