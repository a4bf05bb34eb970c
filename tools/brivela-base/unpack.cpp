/*
 * Handles the unpack command: it takes one positional FILE and an output folder, runs the unpack
 * through loadOrFail with a progress line, and turns a SourceError or a failed load into
 * ExitBadInput.
 */
#include "arguments.h"
#include "command.h"
#include "unpacker.h"

#include "sourceerror.h"

int runUnpack(const QStringList &args)
{
    const auto parsed = parseArguments(args, QStringLiteral("Usage: brivela-base unpack FILE -o SRC"), 1, true);
    if (!parsed)
        return ExitUsage;
    const QString path = parsed->positional.at(0);
    try {
        const auto unpacked = loadOrFail(
            path,
            [&] {
                // Scoped to the lambda, so the progress line is erased before the result message
                // is printed.
                Progress progress(QStringLiteral("unpack"));
                unpackToFolder(readWordBaseFile(path), parsed->output,
                               [&](qint64 done, qint64 total) { progress.update(done, total); });
                return true;
            },
            true);
        if (!unpacked)
            return ExitBadInput;
        printOut(QStringLiteral("%1: unpacked into %2\n").arg(path, parsed->output));
    } catch (const SourceError &e) {
        printErr(e.text() + u'\n');
        return ExitBadInput;
    }
    return ExitOk;
}
