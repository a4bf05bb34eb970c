// Loads a word base the way the program does, without the window, and prints
// its summary: the process to time and to measure the peak memory of, e.g.
//   /usr/bin/time -v brivela-load-base FILE
#include "dict/loaderror.h"
#include "wordbase/wordbase.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    try {
        const WordBase base = readWordBase(QString::fromLocal8Bit(argv[1]));
        std::printf("%s\n", qPrintable(loadSummary(base)));
    } catch (const LoadError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
