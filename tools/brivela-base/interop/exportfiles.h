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
