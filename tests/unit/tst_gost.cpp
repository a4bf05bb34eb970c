// The cipher against the published GOST 28147-89 behaviour and against
// libgcrypt's implementation of the same cipher as an independent oracle.
#include "crypt/gost.h"

#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

#include <gcrypt.h>

#include <algorithm>
#include <vector>

namespace {

// The word base key as libgcrypt takes it: K0 first, each word little-endian.
QByteArray gcryptKey()
{
    QByteArray key(32, '\0');
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b)
            key[4 * i + b] = char(gost::CipherKey[i] >> (8 * b));
    return key;
}

QByteArray toBytes(const uint32_t *words, int count)
{
    QByteArray bytes(4 * count, '\0');
    for (int i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + b] = char(words[i] >> (8 * b));
    return bytes;
}

std::vector<uint32_t> randomWords(int count)
{
    std::vector<uint32_t> words(size_t(std::max(count, 0)));
    for (auto &w : words)
        w = QRandomGenerator::global()->generate();
    return words;
}

// libgcrypt's GOST 28147-89 in ECB with our key and substitution rows.
class GcryptEcb
{
public:
    GcryptEcb()
    {
        gcry_cipher_open(&h, GCRY_CIPHER_GOST28147, GCRY_CIPHER_MODE_ECB, 0);
        gcry_cipher_ctl(h, GCRYCTL_SET_SBOX, const_cast<char *>("1.2.643.2.2.30.0"), 0);
        const QByteArray key = gcryptKey();
        ok = gcry_cipher_setkey(h, key.constData(), size_t(key.size())) == 0;
    }
    ~GcryptEcb() { gcry_cipher_close(h); }
    GcryptEcb(const GcryptEcb &) = delete;
    GcryptEcb &operator=(const GcryptEcb &) = delete;

    // The encryption of one block given as two words, as two words.
    bool encrypt(uint32_t block[2])
    {
        QByteArray bytes = toBytes(block, 2);
        if (gcry_cipher_encrypt(h, bytes.data(), 8, nullptr, 0) != 0)
            return false;
        const auto *u = reinterpret_cast<const uchar *>(bytes.constData());
        for (int w = 0; w < 2; ++w)
            block[w] = uint32_t(u[4 * w]) | uint32_t(u[4 * w + 1]) << 8 | uint32_t(u[4 * w + 2]) << 16
                       | uint32_t(u[4 * w + 3]) << 24;
        return true;
    }

    bool ok = false;

private:
    gcry_cipher_hd_t h = nullptr;
};

// The gamma of n blocks from libgcrypt's encryption of the stepped counters,
// and the last counter.
bool gcryptGamma(int n, const uint32_t start[2], std::vector<uint32_t> &gamma, uint32_t last[2])
{
    GcryptEcb ecb;
    uint32_t counter[2] = {start[0], start[1]};
    if (!ecb.ok || !ecb.encrypt(counter))
        return false;
    gamma.assign(size_t(2 * std::max(n, 0)), 0);
    for (int i = 0; i < n; ++i) {
        gost::stepCounter(counter);
        uint32_t block[2] = {counter[0], counter[1]};
        if (!ecb.encrypt(block))
            return false;
        gamma[size_t(2 * i)] = block[0];
        gamma[size_t(2 * i + 1)] = block[1];
    }
    last[0] = counter[0];
    last[1] = counter[1];
    return true;
}

} // namespace

class TestGost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(gcry_check_version(nullptr));
    }

    void byteTables()
    {
        QCOMPARE(gost::byteTable(0)[0x00], uint8_t(0xE4));
        QCOMPARE(gost::byteTable(0)[0xFF], uint8_t(0x93));
        QCOMPARE(gost::byteTable(1)[0x00], uint8_t(0x75));
        QCOMPARE(gost::byteTable(3)[0xFF], uint8_t(0xCC));
    }

    // Fixes the byte order, the nibble-to-row order and the rotation direction.
    void roundOnZero()
    {
        uint32_t block[2] = {0, 0};
        GostRound(block, 0);
        QCOMPARE(block[0], 0x33AF20EAu);
        QCOMPARE(block[1], 0u);
    }

    void encryptMatchesLibgcrypt()
    {
        // libgcrypt only lets us choose the key, so the oracle runs on our key.
        gcry_cipher_hd_t h;
        QCOMPARE(gcry_cipher_open(&h, GCRY_CIPHER_GOST28147, GCRY_CIPHER_MODE_ECB, 0), 0u);
        QCOMPARE(gcry_cipher_ctl(h, GCRYCTL_SET_SBOX, const_cast<char *>("1.2.643.2.2.30.0"), 0), 0u);
        unsigned char key[32];
        for (int i = 0; i < 8; ++i)
            for (int b = 0; b < 4; ++b)
                key[4 * i + b] = uchar(gost::CipherKey[i] >> (8 * b));
        QCOMPARE(gcry_cipher_setkey(h, key, sizeof key), 0u);

        auto *rng = QRandomGenerator::global();
        for (int n = 0; n < 1000; ++n) {
            uint32_t block[2] = {rng->generate(), rng->generate()};
            unsigned char in[8], out[8];
            for (int w = 0; w < 2; ++w)
                for (int b = 0; b < 4; ++b)
                    in[4 * w + b] = uchar(block[w] >> (8 * b));
            QCOMPARE(gcry_cipher_encrypt(h, out, 8, in, 8), 0u);
            GostEncryptBlock(block);
            for (int w = 0; w < 2; ++w)
                for (int b = 0; b < 4; ++b)
                    QCOMPARE(uchar(block[w] >> (8 * b)), out[4 * w + b]);
        }
        gcry_cipher_close(h);
    }

    // Encryption ends with a swap, the MAC rounds do not: 16 rounds plus the
    // swap must differ from the MAC transform of the same block.
    void macRoundsDoNotSwap()
    {
        uint32_t a[2] = {0x01234567, 0x89abcdef};
        uint32_t b[2] = {a[0], a[1]};
        GostMacRounds(a);
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < 8; ++i)
                GostRound(b, gost::CipherKey[i]);
        QCOMPARE(a[0], b[0]);
        QCOMPARE(a[1], b[1]);
    }

    void counterStep_data()
    {
        QTest::addColumn<uint32_t>("word1");
        QTest::addColumn<uint32_t>("next");
        QTest::newRow("reaches all ones without carry") << 0xFEFEFEFBu << 0xFFFFFFFFu;
        QTest::newRow("carry adds one") << 0xFFFFFFFFu << 0x01010104u;
        QTest::newRow("carry from just past the top") << 0xFEFEFEFCu << 0x00000001u;
        QTest::newRow("plain step") << 0u << 0x01010104u;
    }

    void counterStep()
    {
        QFETCH(uint32_t, word1);
        QFETCH(uint32_t, next);
        uint32_t synchro[2] = {0xFFFFFFFFu, word1};
        gost::stepCounter(synchro);
        QCOMPARE(synchro[0], 0x01010100u); // word 0 wraps modulo 2^32, no extra one
        QCOMPARE(synchro[1], next);
    }

    // Each gamma block is the encryption of the stepped counter, which starts
    // from the encrypted synchro; the synchro is left on the last counter.
    void gammaIsEncryptedCounter()
    {
        const uint32_t start[2] = {0x2a9f51c6, 0x4e07b3d8};
        uint32_t counter[2] = {start[0], start[1]};
        GostEncryptBlock(counter);
        uint32_t expected[6];
        for (int i = 0; i < 3; ++i) {
            gost::stepCounter(counter);
            uint32_t gamma[2] = {counter[0], counter[1]};
            GostEncryptBlock(gamma);
            expected[2 * i] = gamma[0];
            expected[2 * i + 1] = gamma[1];
        }
        uint32_t data[6] = {};
        uint32_t synchro[2] = {start[0], start[1]};
        GostGammaDecrypt(data, 3, synchro);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(data[i], expected[i]);
        QCOMPARE(synchro[0], counter[0]);
        QCOMPARE(synchro[1], counter[1]);
    }

    // Block counts around the widths that blocks are deciphered together in.
    static void blockCounts()
    {
        QTest::addColumn<int>("n");
        for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 16, 17, 31, 100})
            QTest::addRow("%d blocks", n) << n;
    }

    void gammaMatchesLibgcrypt_data() { blockCounts(); }

    // The gamma is libgcrypt's encryption of each counter, whatever the number
    // of blocks and wherever a block falls among the ones deciphered together.
    void gammaMatchesLibgcrypt()
    {
        QFETCH(int, n);
        const uint32_t start[2] = {0x2a9f51c6, 0x4e07b3d8};
        std::vector<uint32_t> gamma;
        uint32_t last[2];
        QVERIFY(gcryptGamma(n, start, gamma, last));

        const std::vector<uint32_t> plain = randomWords(2 * n);
        std::vector<uint32_t> data = plain;
        uint32_t synchro[2] = {start[0], start[1]};
        GostGammaDecrypt(data.data(), n, synchro);
        for (int i = 0; i < 2 * n; ++i)
            QCOMPARE(data[size_t(i)], plain[size_t(i)] ^ gamma[size_t(i)]);
        QCOMPARE(synchro[0], last[0]);
        QCOMPARE(synchro[1], last[1]);
    }

    void macMatchesLibgcrypt_data()
    {
        QTest::addColumn<int>("n");
        // libgcrypt's imitation insert adds a zero block to a single block,
        // so the oracle starts at two blocks.
        for (int n : {2, 3, 4, 5, 8, 9, 17, 100})
            QTest::addRow("%d blocks", n) << n;
    }

    // The MAC is libgcrypt's imitation insert of the same bytes, both words.
    void macMatchesLibgcrypt()
    {
        QFETCH(int, n);
        const std::vector<uint32_t> data = randomWords(2 * n);
        gcry_mac_hd_t h;
        QCOMPARE(gcry_mac_open(&h, GCRY_MAC_GOST28147_IMIT, 0, nullptr), 0u);
        QCOMPARE(gcry_mac_ctl(h, GCRYCTL_SET_SBOX, const_cast<char *>("1.2.643.2.2.30.0"), 0), 0u);
        const QByteArray key = gcryptKey();
        QCOMPARE(gcry_mac_setkey(h, key.constData(), size_t(key.size())), 0u);
        const QByteArray bytes = toBytes(data.data(), 2 * n);
        QCOMPARE(gcry_mac_write(h, bytes.constData(), size_t(bytes.size())), 0u);
        QByteArray expected(8, '\0');
        size_t length = 8;
        QCOMPARE(gcry_mac_read(h, expected.data(), &length), 0u);
        gcry_mac_close(h);

        uint32_t mac[2];
        GostMac(data.data(), n, mac);
        QCOMPARE(toBytes(mac, 2).toHex(), expected.toHex());
    }

    void gammaAndMacInOnePass_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("lastBlockBytes");
        // Buffers of these many bytes, the last block partly data: block
        // counts on both sides of every pipeline stage, every tail length.
        for (int bytes :
             {0, 1, 7, 8, 9, 12, 15, 16, 17, 20, 23, 24, 25, 31, 32, 33, 40, 41, 47, 48, 49, 800, 801, 807}) {
            const int n = (bytes + 7) / 8;
            QTest::addRow("%d bytes", bytes) << n << (n == 0 ? 8 : bytes - 8 * (n - 1));
        }
        QTest::newRow("negative count") << -3 << 8;
    }

    // The one-pass decipher and MAC gives what the two calls give, with the
    // bytes past the data zeroed before the MAC takes them.
    void gammaAndMacInOnePass()
    {
        QFETCH(int, n);
        QFETCH(int, lastBlockBytes);
        const std::vector<uint32_t> enciphered = randomWords(2 * std::max(n, 1));

        std::vector<uint32_t> expected = enciphered;
        uint32_t expectedSynchro[2] = {0x2a9f51c6, 0x4e07b3d8};
        GostGammaDecrypt(expected.data(), n, expectedSynchro);
        if (n > 0) {
            const QByteArray last
                = toBytes(&expected[size_t(2 * n - 2)], 2).left(lastBlockBytes).leftJustified(8, '\0');
            for (int w = 0; w < 2; ++w)
                expected[size_t(2 * n - 2 + w)] = qFromLittleEndian<uint32_t>(last.constData() + 4 * w);
        }
        uint32_t expectedMac[2];
        GostMac(expected.data(), n, expectedMac);

        std::vector<uint32_t> data = enciphered;
        uint32_t synchro[2] = {0x2a9f51c6, 0x4e07b3d8};
        uint32_t mac[2] = {1, 1};
        GostGammaDecryptMac(data.data(), n, lastBlockBytes, synchro, mac);
        QCOMPARE(data, expected);
        QCOMPARE(synchro[0], expectedSynchro[0]);
        QCOMPARE(synchro[1], expectedSynchro[1]);
        QCOMPARE(mac[0], expectedMac[0]);
        QCOMPARE(mac[1], expectedMac[1]);
    }

    void gammaTwiceGivesBackTheData()
    {
        uint32_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        uint32_t s1[2] = {7, 9}, s2[2] = {7, 9};
        GostGammaDecrypt(data, 4, s1);
        QVERIFY(data[0] != 1 || data[1] != 2);
        GostGammaDecrypt(data, 4, s2);
        for (uint32_t i = 0; i < 8; ++i)
            QCOMPARE(data[i], i + 1);
    }

    // Two calls over two halves differ from one call over the whole buffer,
    // because every call encrypts the synchro again.
    void gammaMustRunInOneCall()
    {
        uint32_t whole[4] = {}, halves[4] = {};
        uint32_t s1[2] = {7, 9}, s2[2] = {7, 9};
        GostGammaDecrypt(whole, 2, s1);
        GostGammaDecrypt(halves, 1, s2);
        GostGammaDecrypt(halves + 2, 1, s2);
        QCOMPARE(whole[0], halves[0]);
        QVERIFY(whole[2] != halves[2] || whole[3] != halves[3]);
    }

    void emptyCounts_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -3;
    }

    void emptyCounts()
    {
        QFETCH(int, n);
        uint32_t data[2] = {5, 6};
        uint32_t synchro[2] = {7, 9};
        uint32_t encrypted[2] = {7, 9};
        GostEncryptBlock(encrypted);
        GostGammaDecrypt(data, n, synchro);
        QCOMPARE(data[0], 5u);
        QCOMPARE(data[1], 6u);
        QCOMPARE(synchro[0], encrypted[0]);
        QCOMPARE(synchro[1], encrypted[1]);
        uint32_t mac[2] = {1, 1};
        GostMac(data, n, mac);
        QCOMPARE(mac[0], 0u);
        QCOMPARE(mac[1], 0u);
    }

    void macSeesEveryWord()
    {
        const uint32_t a[4] = {1, 2, 3, 4};
        const uint32_t b[4] = {1, 2, 3, 5};
        const uint32_t c[4] = {1, 3, 3, 4};
        uint32_t ma[2], mb[2], mc[2];
        GostMac(a, 2, ma);
        GostMac(b, 2, mb);
        GostMac(c, 2, mc);
        QVERIFY(ma[0] != mb[0] || ma[1] != mb[1]);
        QVERIFY(ma[0] != mc[0] || ma[1] != mc[1]);
        // One block: the MAC is the 16-round transform of the block itself.
        uint32_t one[2] = {1, 2}, m1[2];
        GostMac(one, 1, m1);
        GostMacRounds(one);
        QCOMPARE(m1[0], one[0]);
        QCOMPARE(m1[1], one[1]);
    }
};

QTEST_APPLESS_MAIN(TestGost)
#include "tst_gost.moc"
