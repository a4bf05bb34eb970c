// Processes on the generated word bases (bench/run.sh writes them): a load
// alone (brivela-bench-loadpeak, which also measures the peak memory of its
// load) and the tool's commands, each started as a process, timed by the wall
// clock, with the peak resident memory the kernel reports for that child.
#include "benchmain.h"
#include "generatedbases.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

// One child process run to its end.
struct ChildRun {
    QString error; // empty when it exited 0
    qint64 peakBytes = 0; // its own peak resident set (ru_maxrss)
};

// Runs `program` with `args`, its standard input and output on /dev/null, its
// standard error into `errPath` (or standard output into `outPath` when given),
// and waits for it. wait4 gives the resource use of that one child, where
// getrusage(RUSAGE_CHILDREN) would give the largest of all children so far.
ChildRun runChild(const QString &program, const QStringList &args, const QString &errPath, const QString &outPath = {})
{
    std::vector<QByteArray> argBytes {QFile::encodeName(program)};
    for (const QString &a : args)
        argBytes.push_back(a.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const QByteArray err = QFile::encodeName(errPath);
    const QByteArray out = outPath.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(outPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ChildRun run;
    if (spawned != 0) {
        run.error = program + QStringLiteral(": cannot start: ") + QString::fromLocal8Bit(strerror(spawned));
        return run;
    }
    int status = 0;
    rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) {
            run.error = program + QStringLiteral(": wait4 failed");
            return run;
        }
    run.peakBytes = qint64(usage.ru_maxrss) * 1024;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        QFile errFile(errPath);
        const QByteArray firstLine = errFile.open(QIODevice::ReadOnly) ? errFile.readLine().trimmed() : QByteArray();
        const QString how = WIFEXITED(status) ? QStringLiteral("exit code %1").arg(WEXITSTATUS(status))
                                              : QStringLiteral("signal %1").arg(WTERMSIG(status));
        run.error = QStringLiteral("%1 %2: %3: %4").arg(program, args.join(u' '), how, QString::fromUtf8(firstLine));
    }
    return run;
}

// A load alone, in a fresh process: the baseline of the tool's commands. Its
// counters: peak_bytes, the growth of the peak resident set over the load (as
// brivela-bench-loadpeak measures it, the largest of the iterations);
// maxrss_bytes, the whole process's peak; file_bytes, the file's size.
void LoadProcess(benchmark::State &state)
{
    const int headwords = int(state.range(0));
    const QString path = generatedBase(headwords);
    QTemporaryDir scratch;
    const QString out = scratch.filePath(QStringLiteral("out"));
    const QString err = scratch.filePath(QStringLiteral("err"));
    qint64 growth = 0, maxrss = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(QStringLiteral(LOADPEAK), {path}, err, out);
        if (!run.error.isEmpty()) {
            state.SkipWithError(qPrintable(run.error));
            break;
        }
        state.PauseTiming();
        QFile line(out);
        bool parsed = line.open(QIODevice::ReadOnly);
        const qint64 bytes = parsed ? line.readLine().split(' ').value(0).toLongLong(&parsed) : 0;
        state.ResumeTiming();
        if (!parsed) {
            state.SkipWithError("brivela-bench-loadpeak printed no peak");
            break;
        }
        growth = std::max(growth, bytes);
        maxrss = std::max(maxrss, run.peakBytes);
    }
    if (state.error_occurred())
        return;
    state.counters["peak_bytes"] = double(growth);
    state.counters["maxrss_bytes"] = double(maxrss);
    state.counters["file_bytes"] = double(generatedBaseSize(headwords));
}
BENCHMARK(LoadProcess)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One command of brivela-base on the base of `state.range(0)` headwords. Its
// counters: peak_bytes, the child's peak resident set (the largest of the
// iterations); file_bytes, the file's size.
void ToolCommand(benchmark::State &state, const char *command)
{
    const int headwords = int(state.range(0));
    const QString path = generatedBase(headwords);
    QTemporaryDir scratch;
    const QString err = scratch.filePath(QStringLiteral("err"));
    // unpack and the exports write a folder (export-dsl one file) here.
    const QString written = scratch.filePath(QStringLiteral("written"));
    QStringList args {QString::fromLatin1(command), path};
    if (args[0] == QLatin1String("show"))
        args << QStringLiteral("пр"); // selects a headword of the letter tab П
    else if (args[0] == QLatin1String("unpack") || args[0].startsWith(QLatin1String("export-")))
        args << QStringLiteral("-o") << written;
    qint64 peak = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(QStringLiteral(BRIVELA_TOOL), args, err);
        if (!run.error.isEmpty()) {
            state.SkipWithError(qPrintable(run.error));
            break;
        }
        peak = std::max(peak, run.peakBytes);
        // unpack needs an empty folder each time; the exports start afresh too.
        state.PauseTiming();
        QDir(written).removeRecursively();
        QFile::remove(written);
        state.ResumeTiming();
    }
    if (state.error_occurred())
        return;
    state.counters["peak_bytes"] = double(peak);
    state.counters["file_bytes"] = double(generatedBaseSize(headwords));
}
// One iteration each: a command on 100,000 headwords runs for seconds, and
// the repetitions give the median.
BENCHMARK_CAPTURE(ToolCommand, dump, "dump")->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(ToolCommand, check, "check")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(ToolCommand, show, "show")->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(ToolCommand, unpack, "unpack")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(ToolCommand, export_dsl, "export-dsl")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(ToolCommand, export_stardict, "export-stardict")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(ToolCommand, export_dictd, "export-dictd")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
