#pragma once

#include "interop/exportfiles.h"
#include "unpacker.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading a dictionary in the DSL source format (docs/dsl.md) into a word
// base source folder (docs/wordbase-source.md).

// What an import gives: the source files, the warnings in the order met
// ("FILE:LINE: message"), and a few figures for the summary.
struct DslImport {
    SourceFiles files;
    QStringList warnings;
    QString encoding; // the encoding the file was read in
    int cards = 0;
    int headwords = 0;
};

// A DSL file larger than this is refused before it is read: its word base
// could not be built anyway (a UTF-16 file takes some four times its word base).
inline constexpr qint64 MaxDslFileSize = 64LL * 1024 * 1024;

// Converts the bytes of a DSL file; `file` names it in messages, `progress`
// hears how many of the text's characters have been read. Throws
// SourceError when the file cannot be read as DSL at all (empty, not valid
// text in its encoding, no card with a body); smaller faults are warnings.
DslImport importDsl(const QByteArray &bytes, const QString &file, const ProgressReport &progress = {});

// Imports the DSL file at `path` into the folder `dir`, which must not exist
// or must be empty. The folder is written beside `dir`, built to make sure it
// compiles, and only then moved into place. Returns the import (warnings and
// figures). Throws SourceError, leaving `dir` as it was.
DslImport importDslToFolder(const QString &path, const QString &dir, const ProgressReport &progress = {});
