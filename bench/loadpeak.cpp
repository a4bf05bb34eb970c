// The peak resident memory of one load, in a fresh process:
//   brivela-bench-loadpeak FILE
// loads FILE as the program does (readWordBase, the window aside) and prints
// one line: the growth of the peak resident set over the resident set before
// the load (VmHWM after minus VmRSS before, /proc/self/status), the file's
// size, both in bytes, their ratio, and the growth of the resident set once
// the load is done (what the loaded word base keeps). Exits 1 with the load error when FILE
// does not load.
#include "dict/loaderror.h"
#include "wordbase/wordbase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// A "Vm...:  N kB" line of /proc/self/status, in bytes; -1 when absent.
qint64 statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    // As the tool starts, so that a process of this is a fair baseline for it.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const qint64 before = statusBytes("VmRSS");
    try {
        const WordBase base = readWordBase(path);
        const qint64 peak = statusBytes("VmHWM");
        const qint64 after = statusBytes("VmRSS");
        if (before < 0 || peak < 0 || after < 0) {
            std::fprintf(stderr, "no VmRSS or VmHWM in /proc/self/status\n");
            return 1;
        }
        const qint64 fileBytes = QFileInfo(path).size();
        std::printf("%lld %lld %.3f %lld\n", static_cast<long long>(peak - before), static_cast<long long>(fileBytes),
                    double(peak - before) / double(fileBytes), static_cast<long long>(after - before));
    } catch (const LoadError &e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(e.message()));
        return 1;
    }
    return 0;
}
