// The cipher over one 32 MB buffer, against libgcrypt's GOST 28147-89 with the
// same key and substitution rows as the baseline measured in the same run:
// ECB for the gamma (the same 32 rounds a block) and its imitation insert for
// the MAC (the same 16 rounds a block).
#include "benchmain.h"
#include "crypt/gost.h"
#include "gcryptbaseline.h"
#include "wordbase/container.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using gcryptbaseline::check;

constexpr size_t BufferBytes = size_t(32) << 20;
constexpr int32_t BufferBlocks = int32_t(BufferBytes / 8);

// Random-looking words, the same in every run.
std::vector<uint32_t> makeWords(size_t count)
{
    std::vector<uint32_t> words(count);
    uint32_t x = 2463534242u;
    for (auto &w : words) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        w = x;
    }
    return words;
}

void setBytes(benchmark::State &state) { state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BufferBytes)); }

// Ours: the gamma over the whole buffer, as the container open runs it.
void GammaDecrypt(benchmark::State &state)
{
    auto data = makeWords(BufferBytes / 4);
    for (auto _ : state) {
        uint32_t synchro[2] = {container::InitialSynchro[0], container::InitialSynchro[1]};
        GostGammaDecrypt(data.data(), BufferBlocks, synchro);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    setBytes(state);
}
BENCHMARK(GammaDecrypt)->Unit(benchmark::kMillisecond);

// Baseline: libgcrypt deciphering the same bytes in ECB, in place.
void GcryptEcbDecrypt(benchmark::State &state)
{
    auto data = makeWords(BufferBytes / 4);
    gcry_cipher_hd_t h = gcryptbaseline::openEcb();
    for (auto _ : state) {
        check(gcry_cipher_decrypt(h, data.data(), BufferBytes, nullptr, 0), "gcry_cipher_decrypt");
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    gcry_cipher_close(h);
    setBytes(state);
}
BENCHMARK(GcryptEcbDecrypt)->Unit(benchmark::kMillisecond);

// Ours: the MAC of the whole buffer.
void Mac(benchmark::State &state)
{
    const auto data = makeWords(BufferBytes / 4);
    for (auto _ : state) {
        uint32_t mac[2];
        GostMac(data.data(), BufferBlocks, mac);
        benchmark::DoNotOptimize(mac);
    }
    setBytes(state);
}
BENCHMARK(Mac)->Unit(benchmark::kMillisecond);

// Baseline: libgcrypt's imitation insert of the same bytes.
void GcryptImit(benchmark::State &state)
{
    const auto data = makeWords(BufferBytes / 4);
    gcry_mac_hd_t h = gcryptbaseline::openImit();
    for (auto _ : state) {
        check(gcry_mac_reset(h), "gcry_mac_reset");
        check(gcry_mac_write(h, data.data(), BufferBytes), "gcry_mac_write");
        unsigned char mac[8];
        size_t length = sizeof mac;
        check(gcry_mac_read(h, mac, &length), "gcry_mac_read");
        benchmark::DoNotOptimize(mac);
    }
    gcry_mac_close(h);
    setBytes(state);
}
BENCHMARK(GcryptImit)->Unit(benchmark::kMillisecond);

// Ours: the gamma, then the MAC of the deciphered buffer, in two calls.
void GammaThenMac(benchmark::State &state)
{
    auto data = makeWords(BufferBytes / 4);
    for (auto _ : state) {
        uint32_t synchro[2] = {container::InitialSynchro[0], container::InitialSynchro[1]};
        GostGammaDecrypt(data.data(), BufferBlocks, synchro);
        uint32_t mac[2];
        GostMac(data.data(), BufferBlocks, mac);
        benchmark::DoNotOptimize(mac);
        benchmark::ClobberMemory();
    }
    setBytes(state);
}
BENCHMARK(GammaThenMac)->Unit(benchmark::kMillisecond);

// Ours: the same in one pass.
void GammaDecryptMac(benchmark::State &state)
{
    auto data = makeWords(BufferBytes / 4);
    for (auto _ : state) {
        uint32_t synchro[2] = {container::InitialSynchro[0], container::InitialSynchro[1]};
        uint32_t mac[2];
        GostGammaDecryptMac(data.data(), BufferBlocks, 8, synchro, mac);
        benchmark::DoNotOptimize(mac);
        benchmark::ClobberMemory();
    }
    setBytes(state);
}
BENCHMARK(GammaDecryptMac)->Unit(benchmark::kMillisecond);

// Ours: the container open of a file with a 32 MB payload (decipher, MAC check,
// the plain payload returned).
void ContainerOpen(benchmark::State &state)
{
    const auto words = makeWords(BufferBytes / 4);
    const QByteArray payload(reinterpret_cast<const char *>(words.data()), qsizetype(BufferBytes));
    const QByteArray file = container::sealPayload(payload);
    for (auto _ : state) {
        QByteArray plain = container::openPayload(file);
        benchmark::DoNotOptimize(plain.data());
    }
    setBytes(state);
}
BENCHMARK(ContainerOpen)->Unit(benchmark::kMillisecond);

// Baseline: libgcrypt deciphering the same bytes in ECB into a new buffer and
// taking their imitation insert.
void GcryptEcbThenImit(benchmark::State &state)
{
    const auto data = makeWords(BufferBytes / 4);
    std::vector<uint32_t> plain(data.size());
    gcry_cipher_hd_t cipher = gcryptbaseline::openEcb();
    gcry_mac_hd_t mac = gcryptbaseline::openImit();
    for (auto _ : state) {
        unsigned char imit[8];
        gcryptbaseline::decipherThenImit(cipher, mac, data.data(), plain.data(), BufferBytes, imit);
        benchmark::DoNotOptimize(imit);
    }
    gcry_mac_close(mac);
    gcry_cipher_close(cipher);
    setBytes(state);
}
BENCHMARK(GcryptEcbThenImit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!gcryptbaseline::initialise())
        return 1;
    return runBenchmarks(argc, argv);
}
