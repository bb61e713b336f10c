// Stored passwords: the salted slow hash (Argon2id) kept in the credential record of the
// system database, and the reversible legacy form of older databases, which only the
// converters that import old data read (they hash what they decode).
#pragma once
#include <cstddef>

#include "platform/sys/ansistring.h"

namespace pwhash {

// The length rule of every password: 3 to 8 characters.
constexpr int kMinLength = 3;
constexpr int kMaxLength = 8;
// Room for a hash in its text form, terminating zero included.
constexpr std::size_t kHashSize = 128;

bool LengthOk(const char* password);

// The hash of the password in its text form (salt and cost included) into out; false when the
// password breaks the length rule or the hashing failed (out is then empty).
bool Hash(const char* password, char (&out)[kHashSize]);
// True when the password matches the stored hash text; false for an empty or damaged hash.
bool Verify(const char* storedHash, const char* password);

// The legacy 9-byte form: byte i (0 to 7) = password byte i (0 past its end) xor short-name
// byte (i mod the short name's length), the ninth byte 0. False (out all zero) for an empty or
// over-long (more than 8 characters) short name or password.
bool LegacyEncode(unsigned char (&out)[9], const char* shortName, const char* password);
// The password of a legacy form; empty for a short name that is empty or longer than 8.
AnsiString LegacyDecode(const char* shortName, const unsigned char* stored);

}  // namespace pwhash
