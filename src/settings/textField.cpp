#include "settings/textField.h"

#include <cstdlib>

#include "settings/buildOptions.h"
#include "settings/passwordHash.h"

namespace settings {
namespace {

// A byte 0 to 254 from the C library's generator, scaled from 15 bits as
// the filler always was: it only has to look like noise.
std::uint8_t fillerByte() {
  const std::uint32_t r = static_cast<std::uint32_t>(std::rand()) & 0x7FFF;
  return static_cast<std::uint8_t>(r * 255 / 32768);
}

}  // namespace

void scrambleText(std::span<std::uint8_t, textFieldSize> buffer) {
  bool ended = false;
  for (int i = 0; i < scrambledBytes; ++i) {
    if (buffer[i] == 0) {
      buffer[i] = scrambleKey[i];
      ended = true;
    } else if (ended) {
      buffer[i] = fillerByte();
    } else {
      buffer[i] ^= scrambleKey[i];
    }
  }
}

void unscrambleText(std::span<std::uint8_t, textFieldSize> buffer) {
  for (int i = 0; i < scrambledBytes; ++i) buffer[i] ^= scrambleKey[i];
}

TextField packText(const char* text) {
  TextField field{};
  for (int i = 0; i < maxTextLength && text[i] != 0; ++i) field[i] = static_cast<std::uint8_t>(text[i]);
  scrambleText(field);
  return field;
}

TextBuffer unpackText(const TextField& field) {
  TextField plain = field;
  unscrambleText(plain);
  TextBuffer text{};
  for (int i = 0; i < maxTextLength && plain[i] != 0; ++i) text[i] = static_cast<char>(plain[i]);
  // The plain bytes may be a password.
  wipe(plain.data(), plain.size());
  return text;
}

}  // namespace settings
