#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

// How a program run by a test ended and what it printed.
struct ProcessRun {
    bool finished = false; // false: it did not start, or was killed at the timeout
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end, in `env` (the test's own environment when empty)
// and in `workingDir` (the test's own when empty); one that runs past
// timeoutMs is killed and counts as not finished.
ProcessRun runProcess(const QString &program, const QStringList &args, const QProcessEnvironment &env = {},
                      int timeoutMs = 60000, const QString &workingDir = {});

// Starts a program that goes on running beside the test; null when it does
// not start. The test ends it (or lets the process object kill it).
std::unique_ptr<QProcess> startProcess(const QString &program, const QStringList &args,
                                       const QProcessEnvironment &env = {});

// The environment a copy of the program runs in under test: no display, the
// C.UTF-8 locale, and `runtimeDir` as the user's runtime folder (where the
// single-instance lock and socket go).
QProcessEnvironment programEnvironment(const QString &runtimeDir);
