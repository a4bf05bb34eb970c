#include "arguments.h"
#include "command.h"
#include "interop/dslexport.h"

#include "wordbase/wordbase.h"

#include <QSaveFile>

int runExportDsl(const QStringList &args)
{
    const auto parsed = parseArguments(args, QStringLiteral("Usage: brivela-base export-dsl FILE -o OUT.dsl"), 1, true);
    if (!parsed)
        return ExitUsage;
    const QString path = parsed->positional.at(0);
    const std::optional<WordBase> base = loadOrFail(
        path, [&] { return readWordBase(path); }, true);
    if (!base)
        return ExitBadInput;
    QStringList notes;
    QByteArray dsl;
    {
        Progress progress(QStringLiteral("export-dsl"));
        dsl = exportDsl(*base, notes, [&](qint64 done, qint64 total) { progress.update(done, total); });
    }
    QSaveFile out(parsed->output);
    if (!out.open(QIODevice::WriteOnly) || out.write(dsl) != dsl.size() || !out.commit()) {
        printErr(QStringLiteral("%1: cannot write: %2\n").arg(parsed->output, out.errorString()));
        return ExitBadInput;
    }
    for (const QString &note : notes)
        printErr(QStringLiteral("note: ") + note + u'\n');
    printOut(QStringLiteral("%1: exported into %2\n").arg(path, parsed->output));
    return ExitOk;
}
