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
        buildWordBase(parsed->positional.at(0), parsed->output, &summary);
        printOut(QStringLiteral("%1: %2\n").arg(parsed->output, summary));
    } catch (const SourceError &e) {
        printErr(e.text() + u'\n');
        return ExitBadInput;
    }
    return ExitOk;
}
