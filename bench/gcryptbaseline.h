#pragma once

#include <gcrypt.h>

#include <cstddef>
#include <vector>

// libgcrypt's GOST 28147-89 with the word base's key and substitution rows
// (1.2.643.2.2.30.0): the baseline the cipher and the load are measured
// against. ECB does the same 32 rounds a block as a gamma block, the
// imitation insert the same 16 rounds a block as the MAC.
namespace gcryptbaseline {

// Initialises libgcrypt once per program, before any other call here. False
// when the library cannot be used.
bool initialise();

// Aborts with libgcrypt's message when `err` is an error.
void check(gcry_error_t err, const char *what);

// The word base key as libgcrypt takes it: K0 first, each word little-endian.
std::vector<unsigned char> key();

// Handles keyed for the word base; the caller closes them.
gcry_cipher_hd_t openEcb();
gcry_mac_hd_t openImit();

// What a container open does, done by libgcrypt: deciphers `bytes` (whole
// blocks) of `in` in ECB into `out`, then takes the imitation insert of the
// result into `imit`.
void decipherThenImit(gcry_cipher_hd_t cipher, gcry_mac_hd_t mac, const void *in, void *out, size_t bytes,
                      unsigned char (&imit)[8]);

} // namespace gcryptbaseline
