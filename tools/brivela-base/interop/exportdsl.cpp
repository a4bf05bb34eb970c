#include "command.h"
#include "interop/dslexport.h"
#include "interop/exportfiles.h"

int runExportDsl(const QStringList &args)
{
    return runExportCommand(
        args, QStringLiteral("Usage: brivela-base export-dsl FILE -o OUT.dsl"), QStringLiteral("export-dsl"),
        [](const WordBase &base, const ProgressReport &progress) {
            // Written as its cards are made: the file is as large as the word base's text twice over.
            ExportedFiles exported;
            exported.files.push_back({QString(), [&base, progress](QIODevice &out, QStringList &notes) {
                                          writeDsl(base, out, notes, progress);
                                      }});
            return exported;
        },
        false);
}
