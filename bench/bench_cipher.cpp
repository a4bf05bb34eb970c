// The cipher over one 32 MB buffer, against libgcrypt's GOST 28147-89 with the
// same key and substitution rows as the baseline measured in the same run:
// ECB for the gamma (the same 32 rounds a block) and its imitation insert for
// the MAC (the same 16 rounds a block).
#include "benchmain.h"
#include "crypt/gost.h"
#include "wordbase/container.h"

#include <benchmark/benchmark.h>

#include <gcrypt.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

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

void check(gcry_error_t err, const char *what)
{
    if (err != 0) {
        fprintf(stderr, "%s: %s\n", what, gcry_strerror(err));
        std::abort();
    }
}

// The word base key as libgcrypt takes it: K0 first, each word little-endian.
std::vector<unsigned char> gcryptKey()
{
    std::vector<unsigned char> key(32);
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b)
            key[size_t(4 * i + b)] = static_cast<unsigned char>(gost::CipherKey[i] >> (8 * b));
    return key;
}

gcry_cipher_hd_t openGcryptEcb()
{
    gcry_cipher_hd_t h;
    check(gcry_cipher_open(&h, GCRY_CIPHER_GOST28147, GCRY_CIPHER_MODE_ECB, 0), "gcry_cipher_open");
    check(gcry_cipher_ctl(h, GCRYCTL_SET_SBOX, const_cast<char *>("1.2.643.2.2.30.0"), 0), "set sbox");
    const auto key = gcryptKey();
    check(gcry_cipher_setkey(h, key.data(), key.size()), "gcry_cipher_setkey");
    return h;
}

gcry_mac_hd_t openGcryptImit()
{
    gcry_mac_hd_t h;
    check(gcry_mac_open(&h, GCRY_MAC_GOST28147_IMIT, 0, nullptr), "gcry_mac_open");
    check(gcry_mac_ctl(h, GCRYCTL_SET_SBOX, const_cast<char *>("1.2.643.2.2.30.0"), 0), "set sbox");
    const auto key = gcryptKey();
    check(gcry_mac_setkey(h, key.data(), key.size()), "gcry_mac_setkey");
    return h;
}

void setBytes(benchmark::State &state) { state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BufferBytes)); }

// Ours: the gamma over the whole buffer, as the container open runs it.
void GammaDecrypt(benchmark::State &state)
{
    ExpandSBoxes();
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
    gcry_cipher_hd_t h = openGcryptEcb();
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
    ExpandSBoxes();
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
    gcry_mac_hd_t h = openGcryptImit();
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
    ExpandSBoxes();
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
    ExpandSBoxes();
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
    ExpandSBoxes();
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
    gcry_cipher_hd_t cipher = openGcryptEcb();
    gcry_mac_hd_t mac = openGcryptImit();
    for (auto _ : state) {
        check(gcry_cipher_decrypt(cipher, plain.data(), BufferBytes, data.data(), BufferBytes), "gcry_cipher_decrypt");
        check(gcry_mac_reset(mac), "gcry_mac_reset");
        check(gcry_mac_write(mac, plain.data(), BufferBytes), "gcry_mac_write");
        unsigned char out[8];
        size_t length = sizeof out;
        check(gcry_mac_read(mac, out, &length), "gcry_mac_read");
        benchmark::DoNotOptimize(out);
    }
    gcry_mac_close(mac);
    gcry_cipher_close(cipher);
    setBytes(state);
}
BENCHMARK(GcryptEcbThenImit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!gcry_check_version(nullptr))
        return 1;
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return runBenchmarks(argc, argv);
}
