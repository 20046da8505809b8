#include "pc/bgi.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/interaction/interactionShared.h"
#include "ui/interaction/windowInteraction.h"
#include "ui/windows/windowManager.h"

namespace ui {

using namespace interactionShared;

namespace {

// Labels of the frame's two boxes, in the PC character set.
constexpr char closeLabel[] = "\x19";     // down arrow
constexpr char maximizeLabel[] = "\x12";  // up-down arrow

// How far into the frame a press still takes hold of an edge: the top edge's
// zone is one row thinner than the others'.
constexpr int topEdgeZone = 3;
constexpr int edgeZone = 4;

WindowRecord& rec(int i) { return windowTable()[i]; }

bool inRect(const WindowRect& r, int x, int y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// The open window whose frame holds (x, y), searched from the top down; -1.
int windowUnder(int x, int y) {
  for (int p = openCount() - 1; p >= 0; --p) {
    for (int j = 0; j < windowCount(); ++j) {
      const WindowRecord& r = rec(j);
      if (r.open == 1 && r.stackPos == p && inRect(frameOf(r), x, y)) return j;
    }
  }
  return -1;
}

// The edge whose zone holds (x, y), in the order top, bottom, left, right.
// Pre: (x, y) lies inside the frame.
bool edgeUnder(const WindowRecord& r, int x, int y, Edge& edge) {
  if (y <= r.frameTop + topEdgeZone) {
    edge = Edge::top;
  } else if (y >= r.frameBottom - edgeZone) {
    edge = Edge::bottom;
  } else if (x <= r.frameLeft + edgeZone) {
    edge = Edge::left;
  } else if (x >= r.frameRight - edgeZone) {
    edge = Edge::right;
  } else {
    return false;
  }
  return true;
}

// A box is drawn pressed on the window's own frame (drawn afresh when the
// window lies under others) and acts wherever the button is released.
void pressBox(int w, WindowRect box, const char* label) {
  if (w != activeWindow()) {
    hideMouseCursor();
    drawWindowFrame(w);
    showMouseCursor();
  }
  drawButtonFrame(box.left, box.top, box.right, box.bottom, label, 1, 1);
  waitForRelease();
}

// Runs `step` with every new pointer position until the buttons are up; the
// poll that sees the release still reports where the pointer ended.
template <typename Step>
void followPointer(int x, int y, Step step) {
  int px = x, py = y, buttons = 0;
  do {
    pollMouse(px, py, buttons);
    if (px != x || py != y) {
      x = px;
      y = py;
      step(px, py);
    }
  } while (buttons != 0);
}

// Drags one edge; true when the frame changed. The record stays as it was
// until the button is up.
bool resizeDrag(int w, Edge edge, int x, int y) {
  WindowRecord& r = rec(w);
  const WindowRect frame = frameOf(r);
  WindowRect o = frame;
  showOutline(o);
  followPointer(x, y, [&](int px, int py) {
    WindowRect next = o;
    const bool vertical = edge == Edge::top || edge == Edge::bottom;
    edgeOf(next, edge) = static_cast<std::int16_t>(vertical ? py : px);
    settleEdge(next, edge, r);
    moveOutline(next);
    o = next;
  });
  removeOutline();
  if (sameRect(o, frame)) return false;

  resizeTo(r, o);
  hideMouseCursor();
  raiseWindow(w);
  redrawAfterChange();
  showMouseCursor();
  return true;
}

// Drags the whole window by its title bar; true unless it was the active
// window and stayed where it was. An inactive window released in place still
// comes to the front.
bool moveDrag(int w, int x, int y) {
  WindowRecord& r = rec(w);
  r.titlePressed = 1;
  hideMouseCursor();
  drawWindowFrame(w);
  showMouseCursor();

  const DesktopArea& d = desktopArea();
  const WindowRect frame = frameOf(r);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  int grabX = x - frame.left;
  int grabY = y - frame.top;
  WindowRect o = frame;
  showOutline(o);
  // Where the outline stops at an edge of the desktop, the grab point shifts,
  // so that moving the pointer back moves the outline at once.
  followPointer(x, y, [&](int px, int py) {
    int left = px - grabX;
    int top = py - grabY;
    if (clampSpan(left, width, d.left, d.right)) grabX = px - left;
    if (clampSpan(top, height, d.top, d.bottom)) grabY = py - top;
    o = rectOf(left, top, left + width, top + height);
    moveOutline(o);
  });
  removeOutline();
  r.titlePressed = 0;
  hideMouseCursor();
  drawWindowFrame(w);
  showMouseCursor();
  if (o.left == frame.left && o.top == frame.top && w == activeWindow()) return false;

  moveFrameTo(r, o);
  hideMouseCursor();
  raiseWindow(w);
  redrawAfterChange();
  showMouseCursor();
  return true;
}

// The owner gets the press in client coordinates, which lie outside the
// client area for a press on the frame that moved nothing.
void passToOwner(int w, int x, int y) {
  const WindowRecord& r = rec(w);
  if (!r.onClick) return;
  waitForRelease();
  hideMouseCursor();
  const WindowRect c = r.clientArea;
  pc::setviewport(c.left, c.top, c.right, c.bottom, 1);
  r.onClick(w, x - c.left, y - c.top);
  pc::setviewport(0, 0, pc::getmaxx(), pc::getmaxy(), 1);
  showMouseCursor();
  applyTextSettings();
}

// Offers the press to each part of window w in turn; the first that takes it
// ends the search.
void pressOnWindow(int w, int x, int y) {
  WindowRecord& r = rec(w);
  if (inRect(r.clientArea, x, y) && w != activeWindow()) {
    activateWindow(w);
    return;
  }
  if (inRect(r.closeBox, x, y)) {
    pressBox(w, r.closeBox, closeLabel);
    closeWindow(w);
    return;
  }
  if (inRect(r.maximizeBox, x, y)) {
    pressBox(w, r.maximizeBox, maximizeLabel);
    toggleMaximize(w);
    return;
  }
  if (!r.maximized) {
    Edge edge = Edge::top;
    if (edgeUnder(r, x, y, edge) && resizeDrag(w, edge, x, y)) return;
    if (y <= r.frameTop + r.titleHeight && moveDrag(w, x, y)) return;
  }
  passToOwner(w, x, y);
}

}  // namespace

void dispatchWindowMouse() {
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  int x = 0, y = 0, buttons = 0;
  if (pollMouse(x, y, buttons) == 0) return;
  setWindowBusy(true);
  pollMouse(x, y, buttons);
  const int w = windowUnder(x, y);
  if (w >= 0) pressOnWindow(w, x, y);
  waitForRelease();
  setWindowBusy(false);
}

}  // namespace ui
