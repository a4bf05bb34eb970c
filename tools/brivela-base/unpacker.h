#pragma once

#include "progressreport.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>

// Turning a word base back into its source folder (docs/wordbase-source.md), so
// that building the folder gives the same file byte for byte.

// Source files by path relative to the folder, each with its content.
using SourceFiles = std::map<QString, QByteArray>;

// Appends bytes to the source file at a path relative to the folder, making
// the file at its first piece (even an empty one).
using SourceSink = std::function<void(const QString &relative, QByteArrayView bytes)>;

// Writes the files under `dir`, making their folders. Throws SourceError.
void writeSourceFiles(const SourceFiles &files, const QString &dir);

// The name part of the card file of a letter tab ("a", "zh", "other").
QString bucketName(uint8_t letter);

// The source files of a word base file. Throws LoadError when the file does not
// load as the program loads it.
SourceFiles unpackWordBase(const QByteArray &file);

// Unpacks a word base file into the folder `dir`, which must not exist or must
// be empty. The folder is written beside `dir` first and is moved into place
// only after it has been built again and gave the same payload. Throws
// LoadError for a file that does not load, SourceError for anything else.
// `progress` is told the cards written, then the word files built again, as
// two halves of one whole.
void unpackToFolder(QByteArray file, const QString &dir, const ProgressReport &progress = {});
