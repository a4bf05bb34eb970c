#pragma once

#include "dict/loaderror.h"
#include "wordbase/wordbase.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>

class QIODevice;

// Exit codes of every command.
enum ExitCode { ExitOk = 0, ExitBadInput = 1, ExitUsage = 2 };

// One command of the tool: its name, a one-line summary, its help text and the
// function that runs it on the arguments after the command name.
struct Command {
    const char *name;
    const char *summary;
    const char *help;
    int (*run)(const QStringList &args);
};

// Writing to the terminal: UTF-8, output on standard output, errors on standard error.
void printOut(const QString &text);
void printErr(const QString &text);

// Progress of long work as a percentage on one line of standard error that
// updates in place, shown only when standard error is a terminal: scripts and
// tests see the same output as without it. The line is cleared at the end.
class Progress
{
public:
    explicit Progress(QString label);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;
    void update(qint64 done, qint64 total);

private:
    QString m_label;
    bool m_shown;
    int m_percent = -1;
};

// Runs `load`, a load of the word base at `path`. When it fails, its load error
// goes to standard error (after the path when `namePath`) and the result is
// empty: the command then exits ExitBadInput.
template <typename Load>
auto loadOrFail(const QString &path, Load &&load, bool namePath = false) -> std::optional<std::invoke_result_t<Load>>
{
    try {
        return load();
    } catch (const LoadError &e) {
        printErr((namePath ? path + QStringLiteral(": ") : QString()) + e.message() + u'\n');
        return std::nullopt;
    }
}

// The word base at `path`, loaded as the program loads it, or nothing after
// the load error has been printed.
inline std::optional<WordBase> loadOrFail(const QString &path)
{
    return loadOrFail(path, [&] { return readWordBase(path); });
}

// Writes the whole word base as the JSON document that dump prints, piece by
// piece as it goes.
void writeWordBaseJson(const WordBase &base, QIODevice &out);

int runBuild(const QStringList &args);
int runCheck(const QStringList &args);
int runDump(const QStringList &args);
int runExportDsl(const QStringList &args);
int runExportDictd(const QStringList &args);
int runExportStarDict(const QStringList &args);
int runFind(const QStringList &args);
int runImportDsl(const QStringList &args);
int runShow(const QStringList &args);
int runSuggest(const QStringList &args);
int runUnpack(const QStringList &args);
