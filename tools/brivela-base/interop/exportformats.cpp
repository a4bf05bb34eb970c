/*
 * Binds the StarDict and dictd export commands to runExportCommand with their usage lines and
 * progress names; both pass true, so each writes its several files into the folder OUT, made when
 * missing.
 */
#include "command.h"
#include "interop/dictdexport.h"
#include "interop/exportfiles.h"
#include "interop/stardictexport.h"

int runExportStarDict(const QStringList &args)
{
    return runExportCommand(args, QStringLiteral("Usage: brivela-base export-stardict FILE -o DIR"),
                            QStringLiteral("export-stardict"), exportStarDict, true);
}

int runExportDictd(const QStringList &args)
{
    return runExportCommand(args, QStringLiteral("Usage: brivela-base export-dictd FILE -o DIR"),
                            QStringLiteral("export-dictd"), exportDictd, true);
}
