#include "pc/bgi.h"
#include "ui/input/input.h"

namespace ui {

namespace {

// The cross: three bars each way, 11 pixels wide and 9 high, in white.
constexpr int crossHalfWidth = 5;
constexpr int crossHalfHeight = 4;
constexpr int crossColour = pc::WHITE;

// XOR drawing makes the cross its own eraser: the same drawing at the same
// place puts the screen back, so no background is saved.
void drawCross() {
  const MouseState& mouse = Input::current().mouse;
  if (!mouse.present) return;
  const int x = mouse.x;
  const int y = mouse.y;
  // The cross lies in absolute screen pixels whatever viewport a caller set,
  // and leaves the caller's viewport and colour as they were.
  pc::ViewPort saved;
  pc::getviewsettings(&saved);
  const int savedColour = pc::getcolor();
  pc::setviewport(0, 0, pc::getmaxx(), pc::getmaxy(), 1);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  pc::setcolor(crossColour);
  pc::setwritemode(pc::XOR_PUT);
  for (int d = -1; d <= 1; ++d) {
    pc::line(x - crossHalfWidth, y + d, x + crossHalfWidth, y + d);
    pc::line(x + d, y - crossHalfHeight, x + d, y + crossHalfHeight);
  }
  pc::setwritemode(pc::COPY_PUT);
  pc::setcolor(savedColour);
  pc::setviewport(saved.left, saved.top, saved.right, saved.bottom, saved.clip ? 1 : 0);
}

}  // namespace

void hideMouseCursor() { drawCross(); }
void showMouseCursor() { drawCross(); }

}  // namespace ui
