#pragma once

#include "progressreport.h"
#include "sourcetext.h"
#include "wordbase/payload.h"

#include <QString>

#include <vector>

// Compiling a word base source folder (docs/wordbase-source.md) into a word base.

// Reads and checks the whole folder. Throws SourceError, naming the file, line
// and column, at the first fault. `progress` is told the bytes of word files
// compiled, the bulk of the work.
RawWordBase compileSource(const QString &dir, const ProgressReport &progress = {});

// Compiles `dir` and writes the enciphered word base to `outFile`. The file is
// written to a temporary file and renamed over `outFile` only when everything
// succeeded, so a failed build leaves `outFile` as it was. Returns the plain
// payload; `summary`, when given, receives the load summary of the word base
// as the check that it loads read it. Throws SourceError (line 0 for a file
// that cannot be written).
QByteArray buildWordBase(const QString &dir, const QString &outFile, QString *summary = nullptr,
                         const ProgressReport &progress = {});

// The pieces that unpack also uses to make sure a text reads back unchanged.

// Rows of a guide or of the refused words, taken literally, each followed by CR LF.
QByteArray compileRows(const QString &file, const SourceLines &lines);
// The anecdotes of anecdotes.txt.
std::vector<QByteArray> compileAnecdotes(const QString &file, const SourceLines &lines);
