/*
 * Turns a command's argument list into its positional names, the -o value and the requested value
 * options through QCommandLineParser; each mismatch prints the reason and the usage to standard
 * error and yields nullopt.
 */
#include "arguments.h"

#include "command.h"

std::optional<Arguments> parseArguments(const QStringList &args, const QString &usage, int positional, bool withOutput,
                                        const QStringList &valueOptions)
{
    QCommandLineParser parser;
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")}, QString(), QStringLiteral("PATH"));
    if (withOutput)
        parser.addOption(output);
    for (const QString &name : valueOptions)
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("VALUE")));
    auto fail = [&](const QString &why) {
        printErr(QStringLiteral("brivela-base: %1\n%2\n").arg(why, usage));
        return std::nullopt;
    };
    // The parser takes the first element as the program name, so one is put in front.
    if (!parser.parse(QStringList {QStringLiteral("brivela-base")} + args))
        return fail(parser.errorText());
    Arguments result {parser.positionalArguments(), withOutput ? parser.value(output) : QString(), {}};
    for (const QString &name : valueOptions)
        if (parser.isSet(name))
            result.values.insert(name, parser.value(name));
    // The count must match exactly: extra names fail like missing ones.
    if (result.positional.size() != positional)
        return fail(QStringLiteral("expected %1 argument(s), got %2").arg(positional).arg(result.positional.size()));
    if (withOutput && result.output.isEmpty())
        return fail(QStringLiteral("-o is missing"));
    return result;
}
