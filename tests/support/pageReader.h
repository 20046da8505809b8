#pragma once

#include <optional>
#include <string_view>

#include "pc/graphics.h"

namespace support {

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Reading what a page of the screen shows.
class PageReader {
 public:
  PageReader(const pc::Graphics& g, int page) : g_(g), page_(page) {}

  // The pixel value at (x, y); -1 outside the page.
  int at(int x, int y) const;
  // Pixels inside the rectangle (both corners included) that hold `value`.
  int count(int left, int top, int right, int bottom, int value) const;
  // Where `text` stands in the default 8x8 font at size 1 in colour `value`:
  // the top-left corner of its first character. Every set pixel of the
  // glyphs must hold `value` and every clear one something else. The search
  // runs row by row from the top; nothing when the text is not shown.
  std::optional<Point> findText(std::string_view text, int value) const;
  bool showsText(std::string_view text, int value) const { return findText(text, value).has_value(); }

 private:
  bool textAt(int x, int y, std::string_view text, int value) const;

  const pc::Graphics& g_;
  int page_;
};

}  // namespace support
