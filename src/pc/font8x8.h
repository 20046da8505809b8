#pragma once

#include <cstdint>

namespace pc {

// The default 8x8 bitmap font for all 256 characters of code page 437: eight
// rows per character, top row first, leftmost pixel in the high bit.
extern const std::uint8_t defaultFont[256][8];

}  // namespace pc
