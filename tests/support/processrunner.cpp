/*
 * Runs programs under test as child processes. runProcess blocks until the program ends or times
 * out, then collects the exit status, the exit code and both output streams. startProcess returns
 * a process that keeps running. programEnvironment builds the environment for a headless copy of
 * the program.
 */
#include "processrunner.h"

namespace {

void prepare(QProcess &process, const QProcessEnvironment &env)
{
    // With no environment set, QProcess passes the test's own environment to the child.
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
}

} // namespace

ProcessRun runProcess(const QString &program, const QStringList &args, const QProcessEnvironment &env, int timeoutMs,
                      const QString &workingDir)
{
    QProcess process;
    prepare(process, env);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, args);
    ProcessRun run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        // The process is killed, then waited for again, so that the status and output read below
        // belong to a process that has ended.
        process.kill();
        process.waitForFinished();
    }
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

std::unique_ptr<QProcess> startProcess(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    auto process = std::make_unique<QProcess>();
    prepare(*process, env);
    process->start(program, args);
    // A program that has not started within 5 seconds yields null.
    if (!process->waitForStarted(5000))
        return nullptr;
    return process;
}

QProcessEnvironment programEnvironment(const QString &runtimeDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}
