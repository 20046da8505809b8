/*
 * Draws and erases the XOR outline that stands for a window while it is moved or resized, and
 * holds the rectangle arithmetic that goes with it. An interaction calls showOutline once,
 * moveOutline for each new position and removeOutline at the end, with the rectangle now on the
 * screen kept in the current WindowInteraction. Only then does moveFrameTo or resizeTo write the
 * result to the window's record, and redrawAfterChange repaints.
 */
#include "ui/interaction/windowInteraction.h"

#include <algorithm>

#include "pc/bgi.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/interaction/interactionShared.h"
#include "ui/windows/windowManager.h"

namespace ui {

// The write mode is left XOR on purpose: the caller draws the same outline
// again to remove it and sets copy writes once the interaction ends.
void drawOutline(int left, int top, int right, int bottom) {
  hideMouseCursor();
  pc::setcolor(schemeColour(slot::moveOutline));
  pc::setwritemode(pc::XOR_PUT);
  pc::rectangle(left, top, right, bottom);
  pc::rectangle(left + 1, top + 1, right - 1, bottom - 1);
  showMouseCursor();
}

namespace interactionShared {

void showOutline(const WindowRect& r) {
  WindowInteraction& s = WindowInteraction::current();
  s.outline = r;
  s.dragging = true;
  drawOutline(r.left, r.top, r.right, r.bottom);
}

void removeOutline() {
  WindowInteraction& s = WindowInteraction::current();
  const WindowRect& r = s.outline;
  // Erasing works only with exactly the rectangle last drawn, which is why it is read from the
  // state and not passed in.
  drawOutline(r.left, r.top, r.right, r.bottom);
  s.dragging = false;
  pc::setwritemode(pc::COPY_PUT);
}

void moveOutline(const WindowRect& r) {
  removeOutline();
  showOutline(r);
}

WindowRect frameOf(const WindowRecord& w) { return {w.frameLeft, w.frameTop, w.frameRight, w.frameBottom}; }

void moveFrameTo(WindowRecord& r, const WindowRect& o) {
  const DesktopArea& d = desktopArea();
  r.frameLeft = o.left;
  r.frameTop = o.top;
  r.frameRight = o.right;
  r.frameBottom = o.bottom;
  // The record holds its position twice: the frame in screen pixels, and x and y relative to the
  // desktop area. Both must change together.
  r.x = static_cast<std::int16_t>(o.left - d.left);
  r.y = static_cast<std::int16_t>(o.top - d.top);
}

void resizeTo(WindowRecord& r, const WindowRect& o) {
  const DesktopArea& d = desktopArea();
  r.x = static_cast<std::int16_t>(o.left - d.left);
  r.y = static_cast<std::int16_t>(o.top - d.top);
  r.width = static_cast<std::int16_t>(o.right - o.left);
  r.height = static_cast<std::int16_t>(o.bottom - o.top);
  // Unlike moveFrameTo, this drops the old frame, so frameOf gives no usable rectangle until the
  // frame has been worked out again.
  r.frameLeft = r.frameTop = r.frameRight = r.frameBottom = -1;
}

bool sameRect(const WindowRect& a, const WindowRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Shifts a span of fixed length back between low and high; true tells the caller that start was
// changed. With high 639 and extent 100, a start of 560 would end at 660, so it becomes 539.
bool clampSpan(int& start, int extent, int low, int high) {
  if (start + extent > high) {
    start = high - extent;
    return true;
  }
  if (start < low) {
    start = low;
    return true;
  }
  return false;
}

// Returns a reference into r, so that callers can assign to the edge they name.
std::int16_t& edgeOf(WindowRect& r, Edge edge) {
  switch (edge) {
    case Edge::top:
      return r.top;
    case Edge::bottom:
      return r.bottom;
    case Edge::left:
      return r.left;
    case Edge::right:
      break;
  }
  return r.right;
}

// Corrects only the named edge; the opposite one stays put. The desktop limit comes first and the
// minimum size second. With left 50 and minWidth 100, a right edge dragged to 120 leaves a width
// of 70 and is set to 150.
void settleEdge(WindowRect& o, Edge edge, const WindowRecord& w) {
  const DesktopArea& d = desktopArea();
  int v = 0;
  switch (edge) {
    case Edge::top:
      v = std::max<int>(o.top, d.top);
      if (o.bottom - v < w.minHeight - 1) v = o.bottom - w.minHeight;
      o.top = static_cast<std::int16_t>(v);
      break;
    case Edge::bottom:
      v = std::min<int>(o.bottom, d.bottom);
      if (v - o.top < w.minHeight - 1) v = o.top + w.minHeight;
      o.bottom = static_cast<std::int16_t>(v);
      break;
    case Edge::left:
      v = std::max<int>(o.left, d.left);
      if (o.right - v < w.minWidth - 1) v = o.right - w.minWidth;
      o.left = static_cast<std::int16_t>(v);
      break;
    case Edge::right:
      v = std::min<int>(o.right, d.right);
      if (v - o.left < w.minWidth - 1) v = o.left + w.minWidth;
      o.right = static_cast<std::int16_t>(v);
      break;
  }
}

WindowRect rectOf(int left, int top, int right, int bottom) {
  return {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
          static_cast<std::int16_t>(bottom)};
}

void redrawAfterChange() {
  // With page flipping on, the repaint is left entirely to the hook; without a hook nothing is
  // drawn here.
  if (pageFlipping()) {
    const WindowManager& m = WindowManager::current();
    if (m.fullRedrawHook) m.fullRedrawHook();
  } else {
    redrawAllWindows();
  }
}

void waitForRelease() {
  while (pollMouse() != 0) {
  }
}

}  // namespace interactionShared

}  // namespace ui
