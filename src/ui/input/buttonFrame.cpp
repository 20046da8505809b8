#include "pc/bgi.h"
#include "ui/display/display.h"
#include "ui/input/input.h"

namespace ui {

namespace {

// The monochrome scheme draws shadows dotted: every other pixel.
constexpr unsigned monochromeShadowPattern = 0x5555;

// The two-pixel bevel on the bottom and right sides.
void lowerRightBevel(int x1, int y1, int x2, int y2) {
  pc::line(x1 + 2, y2 - 1, x2 - 2, y2 - 1);
  pc::line(x2 - 1, y1 + 1, x2 - 1, y2 - 1);
  pc::line(x2 - 2, y1 + 2, x2 - 2, y2 - 1);
}

// The two-pixel bevel on the top and left sides.
void upperLeftBevel(int x1, int y1, int x2, int y2) {
  pc::line(x1 + 2, y1 + 1, x2 - 2, y1 + 1);
  pc::line(x1 + 1, y1 + 1, x1 + 1, y2 - 1);
  pc::line(x1 + 2, y1 + 1, x1 + 2, y2 - 2);
}

}  // namespace

void drawButtonFrame(int x1, int y1, int x2, int y2, const char* label, int pressed, int enabled) {
  hideMouseCursor();
  pc::setcolor(pc::BLACK);
  if (label) pc::setfillstyle(pc::SOLID_FILL, schemeColour(slot::buttonFace));
  pc::bar(x1, y1, x2, y2);
  pc::rectangle(x1, y1, x2, y2);

  // The shadow falls on the bottom and right of a raised button, on the top
  // and left of a pressed one; the highlight takes the other two sides.
  const bool monochrome = colourMode() == monochromeScheme;
  if (monochrome) {
    pc::setlinestyle(pc::USERBIT_LINE, monochromeShadowPattern, pc::NORM_WIDTH);
  } else {
    pc::setcolor(schemeColour(slot::shadow));
  }
  if (pressed) {
    upperLeftBevel(x1, y1, x2, y2);
  } else {
    lowerRightBevel(x1, y1, x2, y2);
  }
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  if (!monochrome) {
    pc::setcolor(schemeColour(slot::highlight));
    if (pressed) {
      lowerRightBevel(x1, y1, x2, y2);
    } else {
      upperLeftBevel(x1, y1, x2, y2);
    }
  }

  // The label stays put when the button is pressed.
  if (label) {
    pc::setcolor(schemeColour(enabled ? slot::buttonLabel : slot::disabledLabel));
    pc::settextjustify(pc::CENTER_TEXT, pc::CENTER_TEXT);
    pc::outtextxy(x1 + (x2 - x1) / 2 + 1, y1 + (y2 - y1) / 2 + 1, label);
  }
  showMouseCursor();
}

}  // namespace ui
