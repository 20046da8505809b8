/*
 * Paints the warning icon from its text of digits, one pixel at a time.
 */
#include "ui/dialogs/messageBoxIcon.h"

#include "pc/bgi.h"
#include "ui/display/display.h"

namespace ui {

namespace {
// The terminator is not a pixel.
constexpr int storedPixels = sizeof(warningIcon) - 1;
static_assert(storedPixels == warningIconWidth * (warningIconHeight - 1));
}  // namespace

bool warningIconPixel(int column, int row) {
  if (column < 0 || column >= warningIconWidth || row < 0) return false;
  const int at = row * warningIconWidth + column;
  // Row 25 starts at index 25 x 20 = 500, which equals storedPixels, so the bound makes the last
  // row blank instead of reading past the text.
  return at < storedPixels && warningIcon[at] == '1';
}

void drawWarningIcon(int x, int y) {
  const int colour = colourMode() == monochromeScheme ? pc::BLACK : pc::RED;
  for (int row = 0; row < warningIconHeight; ++row) {
    for (int column = 0; column < warningIconWidth; ++column) {
      if (warningIconPixel(column, row)) pc::putpixel(x + column, y + row, colour);
    }
  }
}

}  // namespace ui
