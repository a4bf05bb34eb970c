/*
 * Deciphers and authenticates blocks through libgcrypt's GOST 28147-89, with the word base key and
 * substitution rows selected by OID. initialise must run once first, then openEcb and openImit
 * build keyed handles that decipherThenImit uses again on each call. The calls on those handles
 * pass through check, which aborts with libgcrypt's message instead of returning an error, so a
 * caller never sees a failed result.
 */
#include "gcryptbaseline.h"

#include "crypt/gost.h"

#include <cstdio>
#include <cstdlib>

namespace gcryptbaseline {

namespace {

constexpr char SBoxOid[] = "1.2.643.2.2.30.0";

} // namespace

bool initialise()
{
    if (!gcry_check_version(nullptr))
        return false;
    // Both settings have to come before INITIALIZATION_FINISHED, because libgcrypt takes no
    // initialisation controls after that one.
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
}

void check(gcry_error_t err, const char *what)
{
    if (err != 0) {
        std::fprintf(stderr, "%s: %s\n", what, gcry_strerror(err));
        std::abort();
    }
}

std::vector<unsigned char> key()
{
    std::vector<unsigned char> out(32);
    // Word i fills bytes 4i to 4i+3, low byte first; a word 0x11223344 becomes 44 33 22 11.
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b)
            out[size_t(4 * i + b)] = static_cast<unsigned char>(gost::CipherKey[i] >> (8 * b));
    return out;
}

gcry_cipher_hd_t openEcb()
{
    gcry_cipher_hd_t h;
    check(gcry_cipher_open(&h, GCRY_CIPHER_GOST28147, GCRY_CIPHER_MODE_ECB, 0), "gcry_cipher_open");
    check(gcry_cipher_ctl(h, GCRYCTL_SET_SBOX, const_cast<char *>(SBoxOid), 0), "set sbox");
    const auto k = key();
    check(gcry_cipher_setkey(h, k.data(), k.size()), "gcry_cipher_setkey");
    return h;
}

gcry_mac_hd_t openImit()
{
    gcry_mac_hd_t h;
    check(gcry_mac_open(&h, GCRY_MAC_GOST28147_IMIT, 0, nullptr), "gcry_mac_open");
    check(gcry_mac_ctl(h, GCRYCTL_SET_SBOX, const_cast<char *>(SBoxOid), 0), "set sbox");
    const auto k = key();
    check(gcry_mac_setkey(h, k.data(), k.size()), "gcry_mac_setkey");
    return h;
}

void decipherThenImit(gcry_cipher_hd_t cipher, gcry_mac_hd_t mac, const void *in, void *out, size_t bytes,
                      unsigned char (&imit)[8])
{
    check(gcry_cipher_decrypt(cipher, out, bytes, in, bytes), "gcry_cipher_decrypt");
    // Without the reset, the insert would also cover the bytes written on earlier calls with the
    // same handle.
    check(gcry_mac_reset(mac), "gcry_mac_reset");
    check(gcry_mac_write(mac, out, bytes), "gcry_mac_write");
    // length goes in as the size of the buffer, 8 bytes, and libgcrypt sets it to the number of
    // bytes it wrote.
    size_t length = sizeof imit;
    check(gcry_mac_read(mac, imit, &length), "gcry_mac_read");
}

} // namespace gcryptbaseline
