#pragma once

#include "progressreport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// What an export of a word base into a dictionary format gives: its files
// (name in the output folder, bytes) and what the format could not hold.
struct ExportedFiles {
    std::vector<std::pair<QString, QByteArray>> files;
    QStringList notes;
};

// The notes every export makes about what no dictionary format holds.
struct WordBase;
void noteLeftOut(const WordBase &base, const QString &format, QStringList &notes);

// Runs an export command on its arguments, FILE -o OUT: loads FILE, runs
// `exporter` on it with its progress shown as `name`, and writes its files,
// each replaced only once written whole: into the folder OUT (made when
// missing) when `intoFolder`, otherwise its one file as OUT. Then names on
// standard error what was left out. Gives the command's exit code.
using Exporter = std::function<ExportedFiles(const WordBase &base, const ProgressReport &progress)>;
int runExportCommand(const QStringList &args, const QString &usage, const QString &name, const Exporter &exporter,
                     bool intoFolder);
