#pragma once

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

// Told how much of a long piece of work is done: cards written by an export,
// characters read by an import.
using ProgressReport = std::function<void(qint64 done, qint64 total)>;

// The notes every export makes about what no dictionary format holds.
struct WordBase;
void noteLeftOut(const WordBase &base, const QString &format, QStringList &notes);
