/*
 * Converts text between UTF-8 and code page 437 through one shared table. Towards the code page,
 * UTF-8 is decoded by hand and each character searched for; the way back indexes the table
 * directly. The two are not exact inverses, since control characters pass only towards UTF-8.
 */
#include "pc/codePage437.h"

#include <algorithm>

namespace pc {

std::uint8_t unicodeToCp437(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<std::uint8_t>(ch);
  if (ch < 0xA0) return 0;
  // The position gives the code: U+00E9 stands at index 2, so it becomes 0x82.
  for (std::size_t i = 0; i < codePage437High.size(); ++i) {
    if (codePage437High[i] == ch) return static_cast<std::uint8_t>(0x80 + i);
  }
  // Letters the code page shows with the glyph of a look-alike.
  if (ch == 0x03B2) return 0xE1;  // beta as sharp s
  if (ch == 0x03BC) return 0xE6;  // mu as micro sign
  return 0;
}

// Example: C3 A9 starts with 0x03 from the lead byte, then (0x03 << 6) | 0x29 gives U+00E9, stored
// as 0x82.
std::vector<std::uint8_t> textToCp437(std::string_view utf8, std::uint8_t replacement) {
  std::vector<std::uint8_t> out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int length = 0;
    char32_t ch = 0;
    if (lead < 0x80) {
      length = 1;
      ch = lead;
    } else if (lead >= 0xC0 && lead < 0xE0) {
      length = 2;
      ch = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      length = 3;
      ch = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF8) {
      length = 4;
      ch = lead & 0x07;
    } else {
      ++i;  // a stray continuation byte or no lead byte at all
      continue;
    }
    // Tested before the loop, so a sequence cut off by the end of the text is never read past it.
    bool valid = i + length <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      ch = (ch << 6) | (next & 0x3F);
    }
    if (!valid) {
      // Skips the lead byte alone, so what follows is examined afresh: C3 41 still yields the
      // letter A.
      ++i;
      continue;
    }
    i += length;
    if (const std::uint8_t code = unicodeToCp437(ch)) {
      out.push_back(code);
    } else if (replacement) {
      out.push_back(replacement);
    }
  }
  return out;
}

namespace {

// Every character of the table lies below U+10000: two or three bytes.
void appendUtf8(std::string& out, char16_t ch) {
  // Needs `ch` to be 0x80 or more. U+2502 takes the longer branch and becomes E2 94 82.
  if (ch < 0x800) {
    out += static_cast<char>(0xC0 | ch >> 6);
  } else {
    out += static_cast<char>(0xE0 | ch >> 12);
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
  }
  out += static_cast<char>(0x80 | (ch & 0x3F));
}

}  // namespace

std::size_t utf8Characters(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Plain char may be signed; without the cast an upper-half byte could turn into a negative
    // index.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      appendUtf8(out, codePage437High[byte - 0x80]);
    }
  }
  return out;
}

}  // namespace pc
