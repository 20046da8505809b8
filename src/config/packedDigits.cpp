/*
 * Turns digit text into fixed-size nibble fields and back. Both directions walk the field low
 * nibble first, so they agree on where a number ends.
 */
#include "config/packedDigits.h"

#include "config/imageLayout.h"

namespace config {

void packDigits(std::string_view digits, std::span<std::uint8_t> field) {
  auto nibbleAt = [&](std::size_t i) -> std::uint8_t {
    if (i >= digits.size()) return endNibble;
    return static_cast<std::uint8_t>((digits[i] - '0') & 0x0F);
  };
  for (std::size_t k = 0; k < field.size(); ++k) {
    // "123" in a two-byte field gives the nibbles 1, 2, 3, F and is stored as 0x21, 0xF3.
    field[k] = static_cast<std::uint8_t>(nibbleAt(2 * k) | nibbleAt(2 * k + 1) << 4);
  }
}

std::string unpackDigits(std::span<const std::uint8_t> field) {
  std::string digits;
  for (std::uint8_t byte : field) {
    const std::uint8_t low = byte & 0x0F;
    if (low == endNibble) break;
    digits += static_cast<char>('0' + low);
    const std::uint8_t high = byte >> 4;
    if (high == endNibble) break;
    digits += static_cast<char>('0' + high);
  }
  return digits;
}

}  // namespace config
