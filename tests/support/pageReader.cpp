/*
 * Recognises text on a page by comparing its pixels with the default font. findText() tries each
 * position where the whole text fits, and textAt() decides one of them, giving up at the first
 * pixel that disagrees. Pixels are read through at(), which keeps coordinates outside the page
 * from reaching the graphics.
 */
#include "support/pageReader.h"

#include "pc/font8x8.h"

namespace support {

int PageReader::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= g_.width() || y >= g_.height()) return -1;
  return g_.pixelAt(page_, x, y);
}

int PageReader::count(int left, int top, int right, int bottom, int value) const {
  int n = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) n += at(x, y) == value;
  }
  return n;
}

bool PageReader::textAt(int x, int y, std::string_view text, int value) const {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = pc::defaultFont[static_cast<unsigned char>(text[i])];
    const int left = x + static_cast<int>(i) * 8;
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        // The top bit of a glyph row is its leftmost pixel: column 0 tests 0x80, column 7 tests
        // 0x01.
        const bool set = glyph[row] & (0x80 >> column);
        if ((at(left + column, y + row) == value) != set) return false;
      }
    }
  }
  return true;
}

std::optional<Point> PageReader::findText(std::string_view text, int value) const {
  // textAt() accepts an empty text anywhere, so without this it would be found at (0, 0).
  if (text.empty()) return std::nullopt;
  const int width = static_cast<int>(text.size()) * 8;
  // On a page 350 rows high the last row tried is 342.
  for (int y = 0; y + 8 <= g_.height(); ++y) {
    for (int x = 0; x + width <= g_.width(); ++x) {
      if (textAt(x, y, text, value)) return Point{x, y};
    }
  }
  return std::nullopt;
}

}  // namespace support
