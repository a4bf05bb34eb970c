// Writes a generated word base of the realistic shape (bench/realisticbase.h).
//   brivela-make-base HEADWORDS ONE_BUCKET OUT.dat
#include "realisticbase.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s HEADWORDS ONE_BUCKET OUT.dat\n", argv[0]);
        return 2;
    }
    realisticbase::Shape shape;
    shape.headwords = std::atoi(argv[1]);
    // When this is above 0, the first oneBucket headwords start with п and any other п word moves
    // to р, so that one bucket holds exactly that many.
    shape.oneBucket = std::atoi(argv[2]);
    // The generator's seeds are fixed, so the same arguments write the same bytes.
    const QByteArray file = realisticbase::wordBaseFile(shape);
    QFile out(QString::fromLocal8Bit(argv[3]));
    // A short write fails like a failed open, with exit code 1.
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("%s: %d headwords, %lld bytes\n", argv[3], shape.headwords, static_cast<long long>(file.size()));
    return 0;
}
