#include <algorithm>
#include <cstring>

#include "pc/font8x8.h"
#include "pc/graphics.h"
#include "pc/strokeFont.h"

namespace pc {

namespace {

constexpr int bitmapCell = 8;  // the default font's cell is 8 x 8 pixels at size 1
constexpr int maxCharSize = 10;
constexpr int strokeUnitSize = 4;  // at this size one font unit is one pixel

// Font units to pixels at a character size; rounds towards minus infinity so
// that positions above the cell scale like those below it.
int strokePixels(int units, int size) {
  const int product = units * size;
  return product >= 0 ? product / strokeUnitSize : -((-product + strokeUnitSize - 1) / strokeUnitSize);
}

}  // namespace

void Graphics::settextstyle(int font, int direction, int size) {
  if (font < 0 || font > 10) return fail(grInvalidFontNum);
  // Only the bitmap font and the linked small font exist; there is no font
  // directory to load the others from.
  if (font != DEFAULT_FONT && font != SMALL_FONT) return fail(grFontNotFound);
  if (direction != HORIZ_DIR && direction != VERT_DIR) return fail(grError);
  font_ = font;
  direction_ = direction;
  size = std::clamp(size, 0, maxCharSize);
  // Size 0 asks a stroked font for its natural size; the bitmap font has
  // none and draws at size 1.
  if (size == 0) size = font == SMALL_FONT ? strokeUnitSize : 1;
  charSize_ = size;
}

void Graphics::settextjustify(int horizontal, int vertical) {
  if (horizontal < LEFT_TEXT || horizontal > RIGHT_TEXT || vertical < BOTTOM_TEXT || vertical > TOP_TEXT) {
    return fail(grError);
  }
  justifyH_ = horizontal;
  justifyV_ = vertical;
}

int Graphics::textwidth(const char* text) const {
  if (font_ == SMALL_FONT) {
    int units = 0;
    for (const char* p = text; *p; ++p) units += strokeGlyph(static_cast<std::uint8_t>(*p)).advance;
    return strokePixels(units, charSize_);
  }
  return bitmapCell * charSize_ * static_cast<int>(std::strlen(text));
}

int Graphics::textheight(const char*) const {
  if (font_ == SMALL_FONT) return strokePixels(smallFontHeight, charSize_);
  return bitmapCell * charSize_;
}

void Graphics::outtextxy(int x, int y, const char* text) {
  if (pages_.empty()) return;
  drawText(viewport_.left + x, viewport_.top + y, text);
  touched(activePage_);
}

void Graphics::outtext(const char* text) {
  outtextxy(cpX_, cpY_, text);
  if (direction_ == HORIZ_DIR && justifyH_ == LEFT_TEXT) cpX_ += textwidth(text);
}

void Graphics::drawText(int x, int y, const char* text) {
  const int length = textwidth(text), height = textheight(text);
  const bool vertical = direction_ == VERT_DIR;
  // The text's box on the screen; vertical text is the horizontal box turned
  // a quarter counter-clockwise, reading upwards.
  const int boxWidth = vertical ? height : length, boxHeight = vertical ? length : height;
  int left = x, top = y;
  if (justifyH_ == CENTER_TEXT) left -= boxWidth / 2;
  if (justifyH_ == RIGHT_TEXT) left -= boxWidth - 1;
  if (justifyV_ == CENTER_TEXT) top -= boxHeight / 2;
  if (justifyV_ == BOTTOM_TEXT) top -= boxHeight - 1;

  // Maps a point of the horizontal layout (along the text, down the cell)
  // to the screen.
  auto screenX = [&](int along, int across) { return vertical ? left + across : left + along; };
  auto screenY = [&](int along, int across) { return vertical ? top + boxHeight - 1 - along : top + across; };

  // Text is clipped pixel by pixel; the original library dropped whole
  // characters that crossed the viewport's edge in some cases.
  const std::uint8_t colour = deviceColour(colour_);
  const int size = charSize_;
  if (font_ == SMALL_FONT) {
    const Pen pen{colour, COPY_PUT, 0xFFFF, false};
    int origin = 0;
    for (const char* p = text; *p; ++p) {
      const StrokeGlyph& glyph = strokeGlyph(static_cast<std::uint8_t>(*p));
      int penAlong = strokePixels(origin, size), penAcross = 0;
      for (const StrokeStep& step : glyph.steps) {
        const int along = strokePixels(origin + step.x, size), across = strokePixels(step.y, size);
        if (step.draw) {
          drawLine(screenX(penAlong, penAcross), screenY(penAlong, penAcross), screenX(along, across),
                   screenY(along, across), pen);
        }
        penAlong = along;
        penAcross = across;
      }
      origin += glyph.advance;
    }
    return;
  }
  int cellAlong = 0;
  for (const char* p = text; *p; ++p, cellAlong += bitmapCell * size) {
    const std::uint8_t* rows = defaultFont[static_cast<std::uint8_t>(*p)];
    for (int row = 0; row < bitmapCell; ++row) {
      for (int column = 0; column < bitmapCell; ++column) {
        if (!((rows[row] >> (7 - column)) & 1)) continue;
        for (int dy = 0; dy < size; ++dy) {
          for (int dx = 0; dx < size; ++dx) {
            const int along = cellAlong + column * size + dx, across = row * size + dy;
            plot(screenX(along, across), screenY(along, across), colour, COPY_PUT);
          }
        }
      }
    }
  }
}

}  // namespace pc
