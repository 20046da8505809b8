#include "pc/bgi.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/windows/windowAccess.h"
#include "ui/windows/windowManager.h"

namespace ui {

using namespace windowAccess;

namespace {

// Labels of the frame's two boxes, in the PC character set.
constexpr char closeLabel[] = "\x19";     // down arrow
constexpr char maximizeLabel[] = "\x12";  // up-down arrow

constexpr unsigned focusPattern = 0x5555;

void solidLines() { pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH); }

void frameRectangle(const WindowRecord& r, int inset) {
  pc::rectangle(r.frameLeft + inset, r.frameTop + inset, r.frameRight - inset, r.frameBottom - inset);
}

}  // namespace

void drawWindowFrame(int i) {
  if (!known(i)) return;
  const WindowRecord& r = record(i);
  pc::setfillstyle(pc::SOLID_FILL, schemeColour(slot::windowTitleBar));
  pc::bar(r.frameLeft, r.frameTop, r.frameRight, r.frameTop + r.titleHeight);

  pc::setcolor(schemeColour(slot::window));
  frameRectangle(r, 0);
  pc::setcolor(schemeColour(slot::windowTitleBar));
  frameRectangle(r, 1);
  frameRectangle(r, 2);

  pc::setcolor(schemeColour(slot::windowLine));
  pc::rectangle(r.frameLeft + 3, r.frameTop + r.titleHeight + 1, r.frameRight - 3, r.frameBottom - 3);
  pc::rectangle(r.frameLeft + 3, r.frameTop + 2, r.frameRight - 3, r.frameTop + r.titleHeight + 1);

  // The button painter hides and shows the pointer itself, so the pointer is
  // put back for the three buttons and hidden again afterwards.
  showMouseCursor();
  drawButtonFrame(r.closeBox.right + 1, r.closeBox.top, r.maximizeBox.left - 1, r.maximizeBox.bottom, r.title,
                  r.titlePressed, 1);
  drawButtonFrame(r.closeBox.left, r.closeBox.top, r.closeBox.right, r.closeBox.bottom, closeLabel, 0, 1);
  drawButtonFrame(r.maximizeBox.left, r.maximizeBox.top, r.maximizeBox.right, r.maximizeBox.bottom,
                  maximizeLabel, 0, 1);
  hideMouseCursor();

  if (i == activeWindow()) drawFocusFrame(i, 1);
}

void drawFocusFrame(int i, int on) {
  if (!known(i)) return;
  const WindowRecord& r = record(i);
  if (!on) {
    solidLines();
    pc::setcolor(schemeColour(slot::window));
  } else if (colourMode() == monochromeScheme) {
    pc::setlinestyle(pc::USERBIT_LINE, focusPattern, pc::NORM_WIDTH);
    pc::setcolor(pc::BLACK);
  } else {
    solidLines();
    pc::setcolor(schemeColour(slot::focus));
  }
  frameRectangle(r, 0);
  solidLines();
}

int clearClientArea(int i) {
  if (!known(i)) return 0;
  const WindowRect& c = record(i).clientArea;
  pc::setfillstyle(pc::SOLID_FILL, schemeColour(slot::window));
  pc::bar(c.left - 1, c.top - 1, c.right + 1, c.bottom + 1);
  return 1;
}

// The paint handler works in client coordinates: (0, 0) is the client area's
// top-left corner and nothing it draws reaches outside the client area.
void paintClient(int i, int full) {
  if (!isOpen(i) || !record(i).onPaint) return;
  const WindowRecord& r = record(i);
  const WindowRect& c = r.clientArea;
  pc::setviewport(0, 0, pc::getmaxx(), pc::getmaxy(), 1);
  pc::setviewport(c.left, c.top, c.right, c.bottom, 1);
  r.onPaint(i, c.right - c.left, c.bottom - c.top, full);
  pc::setviewport(0, 0, pc::getmaxx(), pc::getmaxy(), 1);
  applyTextSettings();
}

// Frames that cross without either having a corner inside the other do not
// count as overlapping.
int overlapsOtherWindow(int i) {
  if (!known(i)) return 0;
  const WindowRecord& a = record(i);
  for (int j = 0; j < windowCount(); ++j) {
    if (j == i || !isOpen(j)) continue;
    const WindowRecord& b = record(j);
    if (contains(b, a.frameLeft, a.frameTop) || contains(b, a.frameRight, a.frameTop) ||
        contains(b, a.frameLeft, a.frameBottom) || contains(b, a.frameRight, a.frameBottom) ||
        contains(a, b.frameLeft, b.frameTop) || contains(a, b.frameRight, b.frameTop) ||
        contains(a, b.frameLeft, b.frameBottom) || contains(a, b.frameRight, b.frameBottom)) {
      return 1;
    }
  }
  return 0;
}

// A window that overlaps nothing is drawn alone; one that overlaps others is
// drawn with every window above it, so that no lower window covers an upper.
void drawWindowAndAbove(int i, int full) {
  if (!known(i)) return;
  const int overlaps = overlapsOtherWindow(i);
  const WindowRecord& r = record(i);
  for (int j = 0; j < windowCount(); ++j) {
    if (isOpen(j) && record(j).stackPos > r.stackPos && containsFrame(record(j), r)) return;
  }
  if (!overlaps) {
    if (full) drawWindowFrame(i);
    paintClient(i, full);
    return;
  }
  for (int p = r.stackPos; p < openCount(); ++p) {
    const int j = windowAt(p);
    if (j < 0) continue;
    clearClientArea(j);
    drawWindowFrame(j);
    paintClient(j, 1);
    if (j == activeWindow()) drawFocusFrame(j, 1);
  }
}

void redrawAllWindows() {
  for (int p = 0; p < openCount(); ++p) {
    const int j = windowAt(p);
    if (j < 0) continue;
    solidLines();
    layoutWindow(j);
    clearClientArea(j);
    drawWindowFrame(j);
    paintClient(j, 1);
  }
  drawDesktopBackground();
  updateWindowMenu();
}

}  // namespace ui
