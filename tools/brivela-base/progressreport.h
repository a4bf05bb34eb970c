#pragma once

#include <QtGlobal>

#include <functional>

// Told how much of a long piece of work is done: bytes of word files compiled,
// cards written, characters read. The tool shows it on a terminal.
using ProgressReport = std::function<void(qint64 done, qint64 total)>;
