#include "arguments.h"
#include "command.h"
#include "inspect.h"
#include "stylelint.h"

int runCheck(const QStringList &args)
{
    const auto parsed = parseArguments(args, QStringLiteral("Usage: brivela-base check FILE"), 1);
    if (!parsed)
        return ExitUsage;
    const std::optional<WordBase> base = loadOrFail(parsed->positional.at(0));
    if (!base)
        return ExitBadInput;
    printOut(loadSummary(*base) + u'\n');
    for (const QString &warning : dictionaryWarnings(base->FDictionary) + styleWarnings(base->FDictionary))
        printErr(QStringLiteral("warning: ") + warning + u'\n');
    return ExitOk;
}
