#include "arguments.h"
#include "command.h"
#include "inspect.h"
#include "stylelint.h"

#include <future>

int runCheck(const QStringList &args)
{
    const auto parsed = parseArguments(args, QStringLiteral("Usage: brivela-base check FILE"), 1);
    if (!parsed)
        return ExitUsage;
    const std::optional<WordBase> base = loadOrFail(parsed->positional.at(0));
    if (!base)
        return ExitBadInput;
    printOut(loadSummary(*base) + u'\n');
    // A large word base can warn hundreds of thousands of times: each warning
    // goes out as it is found, gathered into large writes.
    QString pending;
    const auto warn = [&](const QString &warning) {
        pending += QStringLiteral("warning: ") + warning + u'\n';
        if (pending.size() >= 32 * 1024) {
            printErr(pending);
            pending.resize(0);
        }
    };
    // The style pass reads every description again: it runs beside the
    // dictionary's own pass and its warnings follow that pass's, as before.
    auto style = std::async(std::launch::async, [&] {
        QString warnings;
        styleWarnings(base->FDictionary,
                      [&](const QString &warning) { warnings += QStringLiteral("warning: ") + warning + u'\n'; });
        return warnings;
    });
    dictionaryWarnings(base->FDictionary, warn);
    printErr(pending);
    pending = style.get();
    refusedHeadwordWarnings(base->FDictionary, base->FRefusedWords, warn);
    printErr(pending);
    return ExitOk;
}
