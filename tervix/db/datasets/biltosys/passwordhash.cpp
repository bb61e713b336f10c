/*
 * Hashes and checks passwords with libsodium's Argon2id, and converts the older 9-byte form that
 * combines password and short name by XOR. Hash and Verify first make sure the library is
 * initialised.
 */
#include "tervix/db/datasets/biltosys/passwordhash.h"

#include <sodium.h>

#include <cstring>

namespace pwhash {

namespace {

bool SodiumReady() {
    // The static runs sodium_init once, on first use, and keeps the result; a negative return
    // means failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Bounded length of a text that may lack its terminating zero within max bytes.
std::size_t BoundedLength(const char* text, std::size_t max) { return text ? strnlen(text, max + 1) : 0; }

}  // namespace

bool LengthOk(const char* password) {
    // BoundedLength stops at kMaxLength + 1, enough to tell that a text is too long.
    std::size_t n = BoundedLength(password, kMaxLength);
    return n >= static_cast<std::size_t>(kMinLength) && n <= static_cast<std::size_t>(kMaxLength);
}

bool Hash(const char* password, char (&out)[kHashSize]) {
    static_assert(kHashSize >= crypto_pwhash_STRBYTES);
    std::memset(out, 0, sizeof out);
    if (!LengthOk(password) || !SodiumReady()) return false;
    // The output text carries its own random salt and cost settings, so hashing one password twice
    // gives different texts; compare through Verify.
    if (crypto_pwhash_str_alg(out, password, std::strlen(password), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        std::memset(out, 0, sizeof out);
        return false;
    }
    return true;
}

bool Verify(const char* storedHash, const char* password) {
    if (!storedHash || !password || !SodiumReady()) return false;
    // the stored text must end inside its member
    std::size_t n = strnlen(storedHash, kHashSize);
    // A length of kHashSize means no terminating zero was found.
    if (n == 0 || n >= kHashSize) return false;
    char hash[crypto_pwhash_STRBYTES] = {};
    if (n >= sizeof hash) return false;
    std::memcpy(hash, storedHash, n);
    return crypto_pwhash_str_verify(hash, password, std::strlen(password)) == 0;
}

bool LegacyEncode(unsigned char (&out)[9], const char* shortName, const char* password) {
    std::memset(out, 0, sizeof out);
    std::size_t n = BoundedLength(shortName, kMaxLength);
    std::size_t p = BoundedLength(password, kMaxLength);
    if (n == 0 || n > static_cast<std::size_t>(kMaxLength) || p > static_cast<std::size_t>(kMaxLength)) return false;
    unsigned char work[9] = {};
    std::memcpy(work, password, p);
    // A shorter name repeats: with 3 letters, bytes 0 to 7 use letters 0, 1, 2, 0, 1, 2, 0, 1.
    for (std::size_t i = 0; i < 8; ++i)
        out[i] = static_cast<unsigned char>(static_cast<unsigned char>(shortName[i % n]) ^ work[i]);
    return true;
}

AnsiString LegacyDecode(const char* shortName, const unsigned char* stored) {
    std::size_t n = BoundedLength(shortName, kMaxLength);
    if (!stored || n == 0 || n > static_cast<std::size_t>(kMaxLength)) return AnsiString();
    char text[9] = {};
    // XOR with the same letters undoes the encoding; the padding turns back into zeros, which end
    // the text.
    for (std::size_t i = 0; i < 8; ++i)
        text[i] = static_cast<char>(stored[i] ^ static_cast<unsigned char>(shortName[i % n]));
    return AnsiString(text, static_cast<int>(strnlen(text, 8)));
}

}  // namespace pwhash
