#pragma once

#include "progressreport.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// One file of an export: its name in the output folder, and what writes its
// bytes into the open file. A large file may be made as it is written, and
// its writer then adds to `notes` what it left out.
struct ExportedFile {
    QString name;
    std::function<void(QIODevice &out, QStringList &notes)> write;

    // A file whose bytes are all made.
    static ExportedFile of(const QString &name, const QByteArray &bytes)
    {
        return {name, [bytes](QIODevice &out, QStringList &) { out.write(bytes); }};
    }
};

// What an export of a word base into a dictionary format gives: its files,
// written in this order, and what the format could not hold.
struct ExportedFiles {
    std::vector<ExportedFile> files;
    QStringList notes;
};

// The notes every export makes about what no dictionary format holds.
struct WordBase;
void noteLeftOut(const WordBase &base, const QString &format, QStringList &notes);

// Runs an export command on its arguments, FILE -o OUT: loads FILE, runs
// `exporter` on it and writes its files with their progress shown as `name`,
// each replaced only once written whole: into the folder OUT (made when
// missing) when `intoFolder`, otherwise its one file as OUT. Then names on
// standard error what was left out. Gives the command's exit code. The
// `progress` the exporter gets stays valid until its files are written, so
// that a file's writer may report through it.
using Exporter = std::function<ExportedFiles(const WordBase &base, const ProgressReport &progress)>;
int runExportCommand(const QStringList &args, const QString &usage, const QString &name, const Exporter &exporter,
                     bool intoFolder);
