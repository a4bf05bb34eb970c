#include "arguments.h"
#include "command.h"
#include "interop/dictdexport.h"
#include "interop/stardictexport.h"

#include "wordbase/wordbase.h"

#include <QDir>
#include <QSaveFile>

namespace {

// Loads FILE, exports it and writes the files into the folder -o names
// (made when missing); each file is replaced only once written whole.
int runExport(const QStringList &args, const QString &usage, const QString &name,
              ExportedFiles (*exporter)(const WordBase &, const ProgressReport &))
{
    const auto parsed = parseArguments(args, usage, 1, true);
    if (!parsed)
        return ExitUsage;
    const QString path = parsed->positional.at(0);
    const std::optional<WordBase> base = loadOrFail(
        path, [&] { return readWordBase(path); }, true);
    if (!base)
        return ExitBadInput;
    ExportedFiles exported;
    {
        Progress progress(name);
        exported = exporter(*base, [&](qint64 done, qint64 total) { progress.update(done, total); });
    }
    const QDir dir(parsed->output);
    if (!QDir().mkpath(dir.path())) {
        printErr(QStringLiteral("%1: cannot make the folder\n").arg(parsed->output));
        return ExitBadInput;
    }
    for (const auto &[name, bytes] : exported.files) {
        QSaveFile out(dir.filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            printErr(QStringLiteral("%1: cannot write: %2\n").arg(out.fileName(), out.errorString()));
            return ExitBadInput;
        }
    }
    for (const QString &note : exported.notes)
        printErr(QStringLiteral("note: ") + note + u'\n');
    printOut(QStringLiteral("%1: exported into %2\n").arg(path, parsed->output));
    return ExitOk;
}

} // namespace

int runExportStarDict(const QStringList &args)
{
    return runExport(args, QStringLiteral("Usage: brivela-base export-stardict FILE -o DIR"),
                     QStringLiteral("export-stardict"), exportStarDict);
}

int runExportDictd(const QStringList &args)
{
    return runExport(args, QStringLiteral("Usage: brivela-base export-dictd FILE -o DIR"),
                     QStringLiteral("export-dictd"), exportDictd);
}
