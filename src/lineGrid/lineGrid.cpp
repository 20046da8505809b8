#include "lineGrid/lineGrid.h"

#include <cstdio>
#include <cstdlib>

#include "config/imageLayout.h"
#include "lineGrid/gridConstants.h"

namespace lineGrid {

void layoutBoxes(GridLayout& grid, int width, int height) {
  // Both divisions truncate toward zero, so a client area below 500 x 140
  // pulls the boxes together instead of spreading them.
  const int a = (width - baseWidth) / horizontalGaps;
  const int b = (height - baseHeight) / verticalGaps;
  const int x0 = static_cast<int>(a * marginPerGap);
  int x = x0;
  int y = b;
  for (int i = 0; i < boxCount; ++i) {
    LineBox& box = grid.boxes[i];
    box.left = static_cast<std::int16_t>(x + boxLeft);
    box.right = static_cast<std::int16_t>(x + boxRight);
    box.top = static_cast<std::int16_t>(y + boxTop);
    box.bottom = static_cast<std::int16_t>(y + boxBottom);
    box.textX = static_cast<std::int16_t>(x + boxTextX);
    box.iconY = static_cast<std::int16_t>(y + boxIconY);
    // Extensions take three rows of eight whether they exist or not; each
    // trunk card takes a row of ten.
    const bool rowEnds = i < config::firstTrunkIndex ? (i + 1) % extensionsPerRow == 0
                                                     : (i - config::firstTrunkIndex + 1) % trunksPerRow == 0;
    if (rowEnds) {
      x = x0;
      y += b + boxPitchY;
    } else {
      x += a + boxPitchX;
    }
  }
}

int boxAt(const GridLayout& grid, int x, int y) {
  for (int i = 0; i < boxCount; ++i) {
    const LineBox& box = grid.boxes[i];
    if (box.left <= x && x <= box.right && box.top <= y && y <= box.bottom) return i;
  }
  return -1;
}

}  // namespace lineGrid
