/*
 * Runs the build command: one source folder and -o, a build with a progress display, then the
 * output path and summary; a SourceError prints its placed text and returns ExitBadInput.
 */
#include "arguments.h"
#include "command.h"
#include "compiler.h"

#include "wordbase/wordbase.h"

int runBuild(const QStringList &args)
{
    const auto parsed = parseArguments(args, QStringLiteral("Usage: brivela-base build SRC -o FILE"), 1, true);
    if (!parsed)
        return ExitUsage;
    try {
        QString summary;
        {
            Progress progress(QStringLiteral("build"));
            buildWordBase(parsed->positional.at(0), parsed->output, &summary,
                          [&](qint64 done, qint64 total) { progress.update(done, total); });
        }
        printOut(QStringLiteral("%1: %2\n").arg(parsed->output, summary));
    } catch (const SourceError &e) {
        printErr(e.text() + u'\n');
        return ExitBadInput;
    }
    return ExitOk;
}
