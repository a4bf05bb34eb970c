#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QStringList>

#include "interop/exportfiles.h"

struct WordBase;

// Writing a word base as a dictionary in the DSL source format (docs/dsl.md).

// The DSL file of a loaded word base: UTF-16LE with a byte order mark, a
// header, and one card for each description that headwords use, written to
// `out` as the cards are made. `notes` receives what DSL cannot hold and was
// left out.
void writeDsl(const WordBase &fields, QIODevice &out, QStringList &notes, const ProgressReport &progress = {});
// The same in memory.
QByteArray exportDsl(const WordBase &fields, QStringList &notes, const ProgressReport &progress = {});
