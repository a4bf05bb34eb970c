// Fuzz target: the DSL importer of `brivela-base import-dsl`. One input is a
// whole DSL file in any encoding. Whatever imports must build, as import-dsl
// demands of its own output: the files are written to a fresh folder and compiled.
#include "compiler.h"
#include "interop/dslimport.h"
#include "fuzzinit.h"
#include "sourceerror.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::initQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    DslImport imported;
    try {
        imported = importDsl(input, QStringLiteral("fuzz.dsl"));
    } catch (const SourceError &e) {
        if (e.message().isEmpty())
            abort(); // every refusal must say what is wrong
        return 0;
    }
    // Under /dev/shm when there is one: a folder is written for every input.
    const QString root = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QTemporaryDir dir(root + QStringLiteral("/brivela-fuzz-dsl-XXXXXX"));
    if (!dir.isValid())
        return 0;
    try {
        writeSourceFiles(imported.files, dir.path());
        compileSource(dir.path());
    } catch (const SourceError &e) {
        fprintf(stderr, "imported, but does not build: %s\n", qPrintable(e.text()));
        abort();
    }
    return 0;
}
