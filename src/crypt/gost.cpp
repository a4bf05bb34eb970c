#include "crypt/gost.h"

#include <cstddef>
#include <utility>

namespace {

constexpr gost::ByteTables Tables = ExpandSBoxes();
constexpr const auto &R = Tables.R;

// Substitution and rotation of one round.
inline uint32_t f(uint32_t s)
{
    return R[0][s & 0xff] ^ R[1][(s >> 8) & 0xff] ^ R[2][(s >> 16) & 0xff] ^ R[3][s >> 24];
}

// Key word of encryption round r: K0..K7 three times, then K7..K0.
constexpr uint32_t encryptKey(size_t r) { return gost::CipherKey[r < 24 ? r % 8 : 7 - r % 8]; }

// Key word of MAC round r: K0..K7 twice.
constexpr uint32_t macKey(size_t r) { return gost::CipherKey[r % 8]; }

// Calls body(std::integral_constant<size_t, I>) for I = 0..N-1, unrolled, so
// that round keys and lane indices are constants the compiler folds in.
template <size_t N, class Body> inline void unrolled(Body &&body)
{
    [&]<size_t... I>(std::index_sequence<I...>) { (body(std::integral_constant<size_t, I> {}), ...); }
    (std::make_index_sequence<N> {});
}

// The blocks of W lanes as two word arrays, held without swapping: after an
// even number of rounds x is N1 and y is N2. Round r of a lane:
// y ^= f(x + key) for even r, x ^= f(y + key) for odd r.
template <size_t W> struct Lanes {
    uint32_t x[W];
    uint32_t y[W];

    template <size_t Round> inline void round(uint32_t key)
    {
        unrolled<W>([&](auto l) {
            if constexpr (Round % 2 == 0)
                y[l] ^= f(x[l] + key);
            else
                x[l] ^= f(y[l] + key);
        });
    }

    // 32 rounds of every lane in lockstep, so that their lookups overlap.
    // The final swap is left to the reader: the encrypted block is (y, x).
    inline void encrypt()
    {
        unrolled<32>([&](auto r) { round<r>(encryptKey(r)); });
    }
};

// The hot paths call only the helpers of this file, never the exported
// functions: built position-independent (as for Qt), every call to an exported
// function may be interposed, so it goes through the PLT and never inlines.

// gost::stepCounter.
inline void stepCounterWords(uint32_t c[2])
{
    c[0] += 0x01010101u;
    const uint32_t before = c[1];
    c[1] += 0x01010104u;
    if (c[1] < before) // carried out of 32 bits: addition modulo 2^32 - 1
        c[1] += 1;
}

// GostEncryptBlock.
inline void encryptBlock(uint32_t block[2])
{
    Lanes<1> b = {{block[0]}, {block[1]}};
    b.encrypt();
    block[0] = b.y[0];
    block[1] = b.x[0];
}

// The gamma counter held in two words.
struct Counter {
    uint32_t c[2];

    // The next W gamma blocks: step the counter, encrypt the copies.
    template <size_t W> inline Lanes<W> nextGamma()
    {
        Lanes<W> g;
        unrolled<W>([&](auto l) {
            stepCounterWords(c);
            g.x[l] = c[0];
            g.y[l] = c[1];
        });
        g.encrypt();
        return g;
    }

    // nextGamma<W>, with the MAC m taken over the W plain blocks at plain in
    // the same pass: W/2 MAC rounds ride along each gamma round, so the MAC's
    // serial chain runs in the gaps the gamma lanes leave.
    template <size_t W> inline Lanes<W> nextGammaWithMac(Lanes<1> &m, const uint32_t *plain)
    {
        static_assert(W % 2 == 0, "two gamma rounds of each lane for one MAC round");
        Lanes<W> g;
        unrolled<W>([&](auto l) {
            stepCounterWords(c);
            g.x[l] = c[0];
            g.y[l] = c[1];
        });
        unrolled<32>([&](auto r) {
            g.template round<r>(encryptKey(r));
            unrolled<W / 2>([&](auto k) {
                constexpr size_t macRound = decltype(r)::value * (W / 2) + decltype(k)::value;
                constexpr size_t block = macRound / 16;
                if constexpr (macRound % 16 == 0) {
                    m.x[0] ^= plain[2 * block];
                    m.y[0] ^= plain[2 * block + 1];
                }
                m.round<macRound % 16>(macKey(macRound));
            });
        });
        return g;
    }
};

// Keeps the first `bytes` bytes of a little-endian word: all of it from 4 on,
// none at 0 or less.
inline uint32_t keptBytesMask(int32_t bytes)
{
    return bytes >= 4 ? 0xffffffffu : bytes <= 0 ? 0u : (uint32_t(1) << (8 * bytes)) - 1;
}

template <size_t W> inline void xorGamma(uint32_t *data, const Lanes<W> &g)
{
    unrolled<W>([&](auto l) {
        data[2 * l] ^= g.y[l];
        data[2 * l + 1] ^= g.x[l];
    });
}

// Number of gamma blocks deciphered in lockstep.
constexpr int32_t GammaLanes = 4;
// Number of gamma blocks deciphered in lockstep while the MAC runs alongside.
constexpr int32_t FusedLanes = 2;

} // namespace

// The public operations are flattened: every helper above inlines into them,
// so the rounds keep their state in registers. Left to its own judgement, GCC
// at -O3 moves the unrolled rounds out of line and passes the state through
// memory, which costs about 15%.

void GostRound(uint32_t block[2], uint32_t keyWord)
{
    const uint32_t n1 = f(block[0] + keyWord) ^ block[1];
    block[1] = block[0];
    block[0] = n1;
}

[[gnu::flatten]] void GostEncryptBlock(uint32_t block[2]) { encryptBlock(block); }

[[gnu::flatten]] void GostMacRounds(uint32_t block[2])
{
    Lanes<1> b = {{block[0]}, {block[1]}};
    unrolled<16>([&](auto r) { b.round<r>(macKey(r)); });
    block[0] = b.x[0];
    block[1] = b.y[0];
}

[[gnu::flatten]] void GostGammaDecrypt(uint32_t *data, int32_t n, uint32_t synchro[2])
{
    encryptBlock(synchro);
    Counter counter = {{synchro[0], synchro[1]}};
    int32_t i = 0;
    for (; i + GammaLanes <= n; i += GammaLanes)
        xorGamma(data + 2 * i, counter.nextGamma<GammaLanes>());
    for (; i < n; ++i)
        xorGamma(data + 2 * i, counter.nextGamma<1>());
    synchro[0] = counter.c[0];
    synchro[1] = counter.c[1];
}

[[gnu::flatten]] void GostGammaDecryptMac(uint32_t *data, int32_t n, int32_t lastBlockBytes, uint32_t synchro[2],
                                          uint32_t mac[2])
{
    encryptBlock(synchro);
    Counter counter = {{synchro[0], synchro[1]}};
    Lanes<1> m = {{0}, {0}};
    // Blocks [0, i) are deciphered, blocks [0, macked) are in the MAC. The
    // last block is deciphered outside the pipeline, so that it is trimmed
    // before the MAC sees it.
    int32_t i = 0;
    int32_t macked = 0;
    if (n > FusedLanes) {
        xorGamma(data, counter.nextGamma<FusedLanes>());
        i = FusedLanes;
    }
    for (; i + FusedLanes < n; i += FusedLanes) {
        xorGamma(data + 2 * i, counter.nextGammaWithMac<FusedLanes>(m, data + 2 * macked));
        macked = i;
    }
    for (; i < n; ++i)
        xorGamma(data + 2 * i, counter.nextGamma<1>());
    if (n > 0) {
        data[2 * n - 2] &= keptBytesMask(lastBlockBytes);
        data[2 * n - 1] &= keptBytesMask(lastBlockBytes - 4);
    }
    for (; macked < n; ++macked) {
        m.x[0] ^= data[2 * macked];
        m.y[0] ^= data[2 * macked + 1];
        unrolled<16>([&](auto r) { m.round<r>(macKey(r)); });
    }
    synchro[0] = counter.c[0];
    synchro[1] = counter.c[1];
    mac[0] = m.x[0];
    mac[1] = m.y[0];
}

[[gnu::flatten]] void GostMac(const uint32_t *data, int32_t n, uint32_t mac[2])
{
    Lanes<1> m = {{0}, {0}};
    for (int32_t i = 0; i < n; ++i) {
        m.x[0] ^= data[2 * i];
        m.y[0] ^= data[2 * i + 1];
        unrolled<16>([&](auto r) { m.round<r>(macKey(r)); });
    }
    mac[0] = m.x[0];
    mac[1] = m.y[0];
}

void gost::stepCounter(uint32_t synchro[2]) { stepCounterWords(synchro); }

const uint8_t *gost::byteTable(int k) { return Tables.T[k]; }
