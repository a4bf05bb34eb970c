#pragma once

#include <QCommandLineParser>
#include <QHash>
#include <QStringList>

#include <optional>

// Parses a command's arguments: `positional` names in order, `-o/--output`
// when `withOutput` is set, and the long options named in `valueOptions`, each
// taking a value. Prints the usage line to standard error and returns nothing
// when the arguments do not fit.
struct Arguments {
    QStringList positional;
    QString output;
    QHash<QString, QString> values; // of the value options given
};
std::optional<Arguments> parseArguments(const QStringList &args, const QString &usage, int positional,
                                        bool withOutput = false, const QStringList &valueOptions = {});
