// The load of the generated word bases (bench/run.sh writes them), in this
// process: everything readWordBase does, against the container open of the
// same file read from disk, and against libgcrypt reading, deciphering and
// taking the imitation insert of the same bytes.
#include "benchmain.h"
#include "dict/loaderror.h"
#include "gcryptbaseline.h"
#include "generatedbases.h"
#include "wordbase/container.h"
#include "wordbase/wordbase.h"

#include <benchmark/benchmark.h>

#include <QFile>

namespace {

// The whole file at `path`, read as the loader reads it but without its size
// limit, so that the baselines measure any file. Empty when it cannot be read.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file of `state.range(0)` headwords, or an error on `state` when it is
// missing.
QString baseFor(benchmark::State &state)
{
    const int headwords = int(state.range(0));
    const QString path = generatedBase(headwords);
    if (generatedBaseSize(headwords) <= 0)
        state.SkipWithError(qPrintable(path + QStringLiteral(" is missing: bench/run.sh generates it")));
    return path;
}

// The file's size as a counter (the per-byte rules of bench/targets.tsv divide
// by it) and as the throughput.
void setFileBytes(benchmark::State &state, const QString &path)
{
    const qint64 bytes = QFileInfo(path).size();
    state.counters["file_bytes"] = double(bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

// Ours: the whole load, the window aside.
void LoadWordBase(benchmark::State &state)
{
    const QString path = baseFor(state);
    if (state.error_occurred())
        return;
    for (auto _ : state) {
        try {
            WordBase base = readWordBase(path);
            benchmark::DoNotOptimize(base.FDictionary.WordCount());
        } catch (const LoadError &e) {
            state.SkipWithError(qPrintable(e.message()));
            break;
        }
    }
    if (!state.error_occurred())
        setFileBytes(state, path);
}
BENCHMARK(LoadWordBase)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Baseline: the file read from disk and opened (deciphered, its MAC checked),
// nothing parsed.
void OpenFile(benchmark::State &state)
{
    const QString path = baseFor(state);
    if (state.error_occurred())
        return;
    for (auto _ : state) {
        try {
            const QByteArray payload = container::openPayload(readFile(path));
            benchmark::DoNotOptimize(payload.data());
        } catch (const LoadError &e) {
            state.SkipWithError(qPrintable(e.message()));
            break;
        }
    }
    if (!state.error_occurred())
        setFileBytes(state, path);
}
BENCHMARK(OpenFile)->Arg(100000)->Unit(benchmark::kMillisecond);

// Baseline: libgcrypt's read, ECB decipher into a new buffer and imitation
// insert of the same file's payload (its whole blocks; the MAC stored ahead of
// it is not checked).
void GcryptReadEcbImit(benchmark::State &state)
{
    const QString path = baseFor(state);
    if (state.error_occurred())
        return;
    gcry_cipher_hd_t cipher = gcryptbaseline::openEcb();
    gcry_mac_hd_t mac = gcryptbaseline::openImit();
    for (auto _ : state) {
        const QByteArray file = readFile(path);
        const qsizetype blocks = (file.size() - container::MacBytes) / 8;
        if (blocks <= 0) {
            state.SkipWithError("the file holds no payload");
            break;
        }
        QByteArray plain(blocks * 8, Qt::Uninitialized);
        unsigned char imit[8];
        gcryptbaseline::decipherThenImit(cipher, mac, file.constData() + container::MacBytes, plain.data(), size_t(plain.size()), imit);
        benchmark::DoNotOptimize(imit);
    }
    gcry_mac_close(mac);
    gcry_cipher_close(cipher);
    if (!state.error_occurred())
        setFileBytes(state, path);
}
BENCHMARK(GcryptReadEcbImit)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!gcryptbaseline::initialise())
        return 1;
    return runBenchmarks(argc, argv);
}
