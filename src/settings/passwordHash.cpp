/*
 * Makes and checks the hashed form of a password field. Hashing derives a tag from the password,
 * salt and cost and stores all but the password; verifying repeats the derivation with the salt
 * and cost read from the field and compares the tags.
 */
#include "settings/passwordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>
#include <random>

namespace settings {
namespace {

// The length of `text`, counting no further than `limit`.
std::size_t lengthUpTo(const char* text, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && text[n] != 0) ++n;
  return n;
}

// The derived tag of `password` for a salt and cost.
bool deriveTag(const char* password, std::size_t length, const std::uint8_t* salt, int cost,
               std::uint8_t* tag) {
  // The cost is an exponent: 20 gives 1 << 20 = 1,048,576 iterations, and each step up doubles the
  // time.
  return PKCS5_PBKDF2_HMAC(password, static_cast<int>(length), salt, hashedField::saltSize, 1 << cost,
                           EVP_sha256(), hashedField::tagSize, tag) == 1;
}

}  // namespace

void systemSalt(std::span<std::uint8_t> salt) {
  std::random_device device;
  for (std::uint8_t& b : salt) b = static_cast<std::uint8_t>(device());
}

bool isHashedField(const TextField& field) {
  const int cost = field[hashedField::cost];
  return field[hashedField::marker] == hashedField::markerBytes[0] &&
         field[hashedField::marker + 1] == hashedField::markerBytes[1] &&
         field[hashedField::format] == hashedField::pbkdf2Sha256 && cost >= hashedField::minCost &&
         cost <= hashedField::maxCost;
}

bool hashPassword(const char* password, int cost, std::span<const std::uint8_t, hashedField::saltSize> salt,
                  TextField& field) {
  // Built in a local field, so that a failed derivation leaves the caller's field untouched.
  TextField hashed{};
  hashed[hashedField::format] = hashedField::pbkdf2Sha256;
  hashed[hashedField::cost] = static_cast<std::uint8_t>(cost);
  std::memcpy(&hashed[hashedField::salt], salt.data(), salt.size());
  hashed[hashedField::marker] = hashedField::markerBytes[0];
  hashed[hashedField::marker + 1] = hashedField::markerBytes[1];
  // Characters after the 30th don't enter the hash.
  const std::size_t length = lengthUpTo(password, maxTextLength);
  if (!deriveTag(password, length, &hashed[hashedField::salt], cost, &hashed[hashedField::tag])) return false;
  field = hashed;
  return true;
}

bool verifyPassword(const char* entered, const TextField& field) {
  if (!isHashedField(field)) return false;
  // A stored password has at most 30 characters, so a longer entry differs.
  const std::size_t length = lengthUpTo(entered, maxTextLength + 1);
  // Counting up to 31 tells a longer entry from one of exactly 30; without this, an entry could
  // match on its first 30 characters.
  if (length > static_cast<std::size_t>(maxTextLength)) return false;
  std::uint8_t tag[hashedField::tagSize];
  // Taking the cost from the field keeps older passwords valid after the default cost changes.
  if (!deriveTag(entered, length, &field[hashedField::salt], field[hashedField::cost], tag)) return false;
  const bool same = CRYPTO_memcmp(tag, &field[hashedField::tag], hashedField::tagSize) == 0;
  wipe(tag, sizeof tag);
  return same;
}

void wipe(void* data, std::size_t size) { OPENSSL_cleanse(data, size); }

}  // namespace settings
