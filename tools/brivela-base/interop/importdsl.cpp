/*
 * Runs the import-dsl command: it parses FILE.dsl -o SRC and imports the DSL file into the source
 * folder while a progress line is shown. It then prints each warning on standard error and a
 * summary of cards, headwords and encoding on standard output. A SourceError from the import is
 * printed and gives ExitBadInput.
 */
#include "arguments.h"
#include "command.h"
#include "interop/dslimport.h"
#include "sourceerror.h"

int runImportDsl(const QStringList &args)
{
    const auto parsed = parseArguments(args, QStringLiteral("Usage: brivela-base import-dsl FILE.dsl -o SRC"), 1, true);
    if (!parsed)
        return ExitUsage;
    const QString path = parsed->positional.at(0);
    try {
        // Kept in an optional so the line can be ended before the warnings, while the progress
        // lambda below still reaches it during the import.
        std::optional<Progress> progress(std::in_place, QStringLiteral("import-dsl"));
        const DslImport result = importDslToFolder(path, parsed->output,
                                                   [&](qint64 done, qint64 total) { progress->update(done, total); });
        progress.reset(); // the line goes before the warnings
        for (const QString &warning : result.warnings)
            printErr(QStringLiteral("warning: ") + warning + u'\n');
        printOut(QStringLiteral("%1: %2 cards, %3 headwords (%4) imported into %5\n")
                     .arg(path)
                     .arg(result.cards)
                     .arg(result.headwords)
                     .arg(result.encoding, parsed->output));
    } catch (const SourceError &e) {
        // The progress object was declared inside the try block, so it is already destroyed when
        // the handler runs and the message gets a line of its own.
        printErr(e.text() + u'\n');
        return ExitBadInput;
    }
    return ExitOk;
}
