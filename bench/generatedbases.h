#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cstdlib>

// The word bases bench/run.sh generates (brivela-make-base HEADWORDS 0) into
// the folder it names in BRIVELA_BENCH_BASES: words-HEADWORDS.dat.
inline QString generatedBase(int headwords)
{
    const char *folder = std::getenv("BRIVELA_BENCH_BASES");
    return QStringLiteral("%1/words-%2.dat")
        .arg(QString::fromLocal8Bit(folder ? folder : "."), QString::number(headwords));
}

// Its size in bytes, or 0 when it is missing.
inline qint64 generatedBaseSize(int headwords) { return QFileInfo(generatedBase(headwords)).size(); }
