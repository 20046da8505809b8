#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "settings/textField.h"

// The access password's text field in its hashed form: a verifier from which
// the password cannot be read back, in the same 32 bytes that hold a
// scrambled text.
//
//   byte 0       format: 1 = PBKDF2-HMAC-SHA256
//   byte 1       cost: the derivation runs 2^cost iterations
//   bytes 2-13   salt, from a real random source
//   bytes 14-29  tag: the first 16 bytes of the derived key
//   bytes 30-31  marker A7 3C
//
// A field counts as hashed only when the marker, a known format and a cost in
// range are all there; any other field is a scrambled text. A scrambled field
// written by this program has zeros in bytes 30 and 31 (its buffer starts
// zeroed, and byte 30 is the terminator of a 30-character text), so it never
// carries the marker. A field written elsewhere may have left-over bytes
// there; for one of those to pass as hashed, bytes 30, 31 and 0 must all match
// and byte 1 fall in range: about one chance in 180 million for random bytes.

namespace settings {

namespace hashedField {
constexpr int format = 0;
constexpr int cost = 1;
constexpr int salt = 2;
constexpr int saltSize = 12;
constexpr int tag = 14;
constexpr int tagSize = 16;
constexpr int marker = 30;
constexpr std::uint8_t markerBytes[2] = {0xA7, 0x3C};
constexpr std::uint8_t pbkdf2Sha256 = 1;
// The costs a field may carry; 24 keeps a damaged field from stalling a
// login for minutes.
constexpr int minCost = 1;
constexpr int maxCost = 24;
}  // namespace hashedField

// About 0.4 s on a current processor: slow for a guesser, bearable once per
// login. Tests lower it; the cost travels in the field.
constexpr int defaultPasswordCost = 20;

// Fills `salt` with unpredictable bytes.
using SaltSource = void (*)(std::span<std::uint8_t> salt);
// The system's random source.
void systemSalt(std::span<std::uint8_t> salt);

bool isHashedField(const TextField& field);

// The hashed field for `password` (at most 30 characters are used). False
// when the derivation failed; `field` is then unchanged.
// Pre: cost is within hashedField::minCost to maxCost.
bool hashPassword(const char* password, int cost, std::span<const std::uint8_t, hashedField::saltSize> salt,
                  TextField& field);

// Whether `entered` is the password behind a hashed field; the tags are
// compared in constant time. False for a field that is not hashed.
bool verifyPassword(const char* entered, const TextField& field);

// Overwrites memory that held a secret, in a way the compiler keeps.
void wipe(void* data, std::size_t size);

}  // namespace settings
