#pragma once

#include <array>
#include <cstdint>
#include <span>

// The settings file's text fields: a text of at most 30 characters and its
// terminator in 32 bytes, scrambled over bytes 0 to 29 with the scramble key.
// Bytes 30 and 31 are not scrambled; byte 30 holds the terminator of a
// 30-character text.

namespace settings {

constexpr int textFieldSize = 32;
constexpr int scrambledBytes = 30;
constexpr int maxTextLength = 30;

using TextField = std::array<std::uint8_t, textFieldSize>;
// A text as the program keeps it: at most 30 characters and a terminator.
using TextBuffer = std::array<char, textFieldSize>;

// Scrambles bytes 0 to 29 of `buffer` in place. The terminator becomes the
// key's byte; bytes after it become pseudo-random filler (0 to 254) where
// they are not zero, so only the text and its terminator come out the same
// every time.
void scrambleText(std::span<std::uint8_t, textFieldSize> buffer);

// Undoes the key over bytes 0 to 29; the text then ends at its terminator
// and whatever follows it means nothing.
void unscrambleText(std::span<std::uint8_t, textFieldSize> buffer);

// The field for `text`: its first 30 characters and a terminator in zeroed
// bytes, scrambled. Bytes 30 and 31 stay zero unless the terminator is there.
TextField packText(const char* text);

// The text of a field. A field with no terminator in bytes 0 to 30 gives its
// first 30 characters.
TextBuffer unpackText(const TextField& field);

}  // namespace settings
