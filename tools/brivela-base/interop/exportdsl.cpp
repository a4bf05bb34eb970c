#include "command.h"
#include "interop/dslexport.h"
#include "interop/exportfiles.h"

int runExportDsl(const QStringList &args)
{
    return runExportCommand(
        args, QStringLiteral("Usage: brivela-base export-dsl FILE -o OUT.dsl"), QStringLiteral("export-dsl"),
        [](const WordBase &base, const ProgressReport &progress) {
            ExportedFiles exported;
            exported.files.push_back(ExportedFile::of(QString(), exportDsl(base, exported.notes, progress)));
            return exported;
        },
        false);
}
