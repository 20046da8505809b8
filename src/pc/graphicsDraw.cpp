#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pc/graphics.h"

namespace pc {

namespace {

// The predefined fill patterns, indexed by fill style: eight rows, top row
// first, leftmost pixel in the high bit. Set bits take the fill colour,
// clear bits the background colour.
constexpr std::uint8_t fillPatterns[USER_FILL][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EMPTY_FILL
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SOLID_FILL
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LINE_FILL: horizontal bars
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LTSLASH_FILL: thin rising lines
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // SLASH_FILL: thick rising lines
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},  // BKSLASH_FILL: thick falling lines
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // LTBKSLASH_FILL: thin falling lines
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HATCH_FILL: square grid
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHATCH_FILL: diagonal grid
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // INTERLEAVE_FILL
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WIDE_DOT_FILL
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CLOSE_DOT_FILL
};

// The predefined line patterns, indexed by line style; the high bit is the
// first pixel of a line. Dotted lines set every other pixel, so that dotted
// lines shifted by one pixel on alternate rows make an even grey.
constexpr std::uint16_t linePatterns[USERBIT_LINE] = {
    0xFFFF,  // SOLID_LINE
    0xAAAA,  // DOTTED_LINE
    0xFF18,  // CENTER_LINE: long dash, dot
    0xFFF0,  // DASHED_LINE
};

}  // namespace

void Graphics::setfillstyle(int pattern, int colour) {
  if (pattern < EMPTY_FILL || pattern > USER_FILL) return fail(grError);
  fillStyle_ = pattern;
  fillColour_ = colour;
}

void Graphics::setfillpattern(const std::uint8_t pattern[8], int colour) {
  std::copy(pattern, pattern + 8, userPattern_.begin());
  fillStyle_ = USER_FILL;
  fillColour_ = colour;
}

void Graphics::setlinestyle(int style, std::uint16_t pattern, int thickness) {
  if (style < SOLID_LINE || style > USERBIT_LINE || (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
    return fail(grError);
  }
  lineStyle_ = style;
  linePattern_ = style == USERBIT_LINE ? pattern : linePatterns[style];
  lineThickness_ = thickness;
}

const std::uint8_t* Graphics::fillPattern() const {
  return fillStyle_ == USER_FILL ? userPattern_.data() : fillPatterns[fillStyle_];
}

void Graphics::putpixel(int x, int y, int colour) {
  if (pages_.empty()) return;
  plot(viewport_.left + x, viewport_.top + y, deviceColour(colour), COPY_PUT);
  touched(activePage_);
}

int Graphics::getpixel(int x, int y) const {
  return pixelAt(activePage_, viewport_.left + x, viewport_.top + y);
}

void Graphics::drawLine(int x1, int y1, int x2, int y2, const Pen& pen, bool skipEnds) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  int x = x1, y = y1;
  int error = major / 2;
  for (int i = 0; i <= major; ++i) {
    const bool drawn = (pen.pattern >> (15 - (i & 15))) & 1;
    if (drawn && !(skipEnds && (i == 0 || i == major))) {
      plot(x, y, pen.colour, pen.writeMode);
      // A thick line is three pixels across its minor axis, so that every
      // pixel is written once and an XOR line stays reversible.
      if (pen.thick) {
        if (xMajor) {
          plot(x, y - 1, pen.colour, pen.writeMode);
          plot(x, y + 1, pen.colour, pen.writeMode);
        } else {
          plot(x - 1, y, pen.colour, pen.writeMode);
          plot(x + 1, y, pen.colour, pen.writeMode);
        }
      }
    }
    error -= minor;
    if (error < 0) {
      error += major;
      if (xMajor) {
        y += sy;
      } else {
        x += sx;
      }
    }
    if (xMajor) {
      x += sx;
    } else {
      y += sy;
    }
  }
}

void Graphics::line(int x1, int y1, int x2, int y2) {
  if (pages_.empty()) return;
  const Pen pen{deviceColour(colour_), writeMode_, linePattern_, lineThickness_ == THICK_WIDTH};
  drawLine(viewport_.left + x1, viewport_.top + y1, viewport_.left + x2, viewport_.top + y2, pen);
  touched(activePage_);
}

void Graphics::lineto(int x, int y) {
  line(cpX_, cpY_, x, y);
  cpX_ = x;
  cpY_ = y;
}

void Graphics::rectangle(int left, int top, int right, int bottom) {
  if (pages_.empty()) return;
  const Pen pen{deviceColour(colour_), writeMode_, linePattern_, lineThickness_ == THICK_WIDTH};
  const int l = viewport_.left + std::min(left, right), r = viewport_.left + std::max(left, right);
  const int t = viewport_.top + std::min(top, bottom), b = viewport_.top + std::max(top, bottom);
  // Every edge starts its pattern at its own first corner; the upright edges
  // leave out the corners, so that an XOR rectangle writes each pixel once.
  drawLine(l, t, r, t, pen);
  if (b != t) drawLine(l, b, r, b, pen);
  if (b - t >= 2) {
    drawLine(l, t, l, b, pen, true);
    if (r != l) drawLine(r, t, r, b, pen, true);
  }
  touched(activePage_);
}

void Graphics::fillRect(Rect r, std::uint8_t value) {
  r = Rect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, getmaxx()),
           std::min(r.bottom, getmaxy())};
  if (pages_.empty() || r.left > r.right) return;
  std::uint8_t* pixels = pages_[activePage_].data();
  for (int y = r.top; y <= r.bottom; ++y) {
    std::memset(pixels + static_cast<std::size_t>(y) * width_ + r.left, value, r.right - r.left + 1);
  }
}

void Graphics::bar(int left, int top, int right, int bottom) {
  if (pages_.empty()) return;
  const Rect area{std::max(viewport_.left + std::min(left, right), clip_.left),
                  std::max(viewport_.top + std::min(top, bottom), clip_.top),
                  std::min(viewport_.left + std::max(left, right), clip_.right),
                  std::min(viewport_.top + std::max(top, bottom), clip_.bottom)};
  if (area.left > area.right || area.top > area.bottom) return;
  const std::uint8_t foreground = deviceColour(fillColour_), background = deviceColour(background_);
  const std::uint8_t* pattern = fillPattern();
  if (fillStyle_ == SOLID_FILL || fillStyle_ == EMPTY_FILL) {
    fillRect(area, fillStyle_ == SOLID_FILL ? foreground : background);
  } else {
    // Patterns are tied to the screen, not to the bar, so that neighbouring
    // bars join without a seam.
    for (int y = area.top; y <= area.bottom; ++y) {
      std::uint8_t* row = pages_[activePage_].data() + static_cast<std::size_t>(y) * width_;
      const std::uint8_t bits = pattern[y & 7];
      for (int x = area.left; x <= area.right; ++x) {
        row[x] = (bits >> (7 - (x & 7))) & 1 ? foreground : background;
      }
    }
  }
  touched(activePage_);
}

}  // namespace pc
