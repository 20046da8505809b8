#pragma once

#include <cstdint>
#include <span>

namespace pc {

// The small stroked font. A glyph is a path of moves and draws in font units;
// at character size 4 one unit is one pixel, at size n it is n / 4 pixels.
// y counts down from the top of the cell; the baseline is at smallFontBaseline.
struct StrokeStep {
  std::int8_t x, y;
  bool draw;  // false: move without drawing
};

struct StrokeGlyph {
  std::uint8_t advance;  // horizontal distance to the next character, in units
  std::span<const StrokeStep> steps;
};

constexpr int smallFontAscent = 6;  // units from the cell top to the baseline
constexpr int smallFontBaseline = smallFontAscent;
constexpr int smallFontHeight = 8;  // cell height in units, descenders included

// The glyph of a character; characters the font lacks draw as a blank of the
// width of a space.
const StrokeGlyph& strokeGlyph(std::uint8_t ch);

}  // namespace pc
