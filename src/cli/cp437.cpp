#include "cli/cp437.h"

#include <array>

#include "pc/codePage437.h"

namespace cli {

namespace {

// Every character of the table lies below U+10000: two or three bytes.
void appendUtf8(std::string& out, char16_t ch) {
  if (ch < 0x800) {
    out += static_cast<char>(0xC0 | ch >> 6);
  } else {
    out += static_cast<char>(0xE0 | ch >> 12);
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
  }
  out += static_cast<char>(0x80 | (ch & 0x3F));
}

}  // namespace

std::string cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      appendUtf8(out, pc::codePage437High[byte - 0x80]);
    }
  }
  return out;
}

}  // namespace cli
