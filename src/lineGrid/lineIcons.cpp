#include <algorithm>
#include <string>

#include "lineGrid/gridConstants.h"
#include "lineGrid/lineGrid.h"
#include "pc/bgi.h"
#include "pc/dos.h"
#include "pc/fatalExit.h"
#include "support/exitCodes.h"
#include "text/textTable.h"
#include "ui/display/display.h"

namespace lineGrid {

namespace {

// Icon c's rows as one text: ICON 20c to 20c + 21 joined, cut to 20 rows of
// 22 characters. A shorter text leaves the rest of the icon as if its
// characters were blanks.
std::string iconRows(int icon) {
  std::string rows;
  for (int k = 0; k < iconTextsJoined; ++k) rows += text::icon(icon * iconTextsPerIcon + k);
  rows.resize(static_cast<std::size_t>(iconWidth * iconHeight), ' ');
  return rows;
}

// The colour a character paints, or -1 for a pixel left as it is.
int characterColour(char c, bool monochrome) {
  if (monochrome) return c == '1' ? monochromeInk : monochromePaper;
  if (c >= '0' && c <= '9') return iconDigitColours[c - '0'];
  return -1;
}

void paintIcon(int x, int y, int icon) {
  const std::string rows = iconRows(icon);
  const bool monochrome = ui::colourMode() == ui::monochromeScheme;
  for (int row = 0; row < iconHeight; ++row) {
    for (int column = 0; column < iconWidth; ++column) {
      const int colour = characterColour(rows[row * iconWidth + column], monochrome);
      if (colour >= 0) pc::putpixel(x + column, y + row, colour);
    }
  }
}

// Whether the icon at (x, y) lies wholly inside the viewport and the screen.
// Capturing reads beyond the viewport, so an icon that was clipped there
// would store what lies beside the window instead of the icon.
bool wholeIconVisible(int x, int y) {
  pc::ViewPort view;
  pc::getviewsettings(&view);
  const int left = view.left + x, top = view.top + y;
  const int right = left + iconWidth - 1, bottom = top + iconHeight - 1;
  const bool onScreen = left >= 0 && top >= 0 && right <= pc::getmaxx() && bottom <= pc::getmaxy();
  const bool inView =
      !view.clip || (left >= view.left && top >= view.top && right <= view.right && bottom <= view.bottom);
  return onScreen && inView;
}

[[noreturn]] void iconMemoryFailure() {
  pc::fatalExit(text::text(textNumber::iconMemory), exitCode::console::failure);
}

}  // namespace

void discardIcons() {
  LineGrid& grid = LineGrid::current();
  for (void*& image : grid.icons) {
    if (image) pc::farfree(image);
    image = nullptr;
  }
}

void drawLineIcon(int x, int y, int icon) {
  if (icon < 0 || icon >= iconCount) return;
  LineGrid& grid = LineGrid::current();
  // Images rendered under another scheme would show its colours.
  if (grid.iconScheme != ui::colourMode()) {
    discardIcons();
    grid.iconScheme = ui::colourMode();
  }
  if (const void* image = grid.icons[icon]) {
    pc::putimage(x, y, image, pc::COPY_PUT);
    return;
  }
  paintIcon(x, y, icon);
  if (!wholeIconVisible(x, y)) return;
  const int right = x + iconWidth - 1, bottom = y + iconHeight - 1;
  void* image = pc::farmalloc(pc::imagesize(x, y, right, bottom));
  if (!image) iconMemoryFailure();
  pc::getimage(x, y, right, bottom, image);
  grid.icons[icon] = image;
}

}  // namespace lineGrid
