/*
 * Turns a window's desktop-relative position and size into absolute coordinates for its frame,
 * client area and boxes, and switches a window between normal and maximized geometry. The toggle
 * swaps the position and size fields, marks the frame as unknown and lets the layout step compute
 * it again before anything is drawn. The pointer is hidden before that drawing and shown once it
 * is done.
 */
#include "pc/bgi.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/windows/windowAccess.h"
#include "ui/windows/windowManager.h"

namespace ui {

using namespace windowAccess;

// A frame is clamped to the desktop only when it is still to be computed, so
// whoever changes a window's geometry sets the four edges to -1 first.
void layoutWindow(int i) {
  if (!known(i)) return;
  WindowRecord& r = record(i);
  // Equal left and right edges stand for an unknown frame. A known frame is kept as it is, and
  // only the parts derived from it further down are renewed.
  if (r.frameLeft == r.frameRight) {
    const int dw = desktopWidth();
    const int dh = desktopHeight();
    if (r.width > dw) r.width = static_cast<std::int16_t>(dw - 5);
    if (r.height > dh) r.height = static_cast<std::int16_t>(dh - 5);
    if (r.minWidth > dw) r.minWidth = static_cast<std::int16_t>(dw - 5);
    if (r.minHeight > dh) r.minHeight = static_cast<std::int16_t>(dh - 5);
    // With dw = 639, a window at x 10 of width 700 first gets width 634, then x 3, because 10 +
    // 634 exceeds 639. Width 639 at x 0 passes unchanged, which lets a maximized window fill the
    // desktop.
    if (r.x + r.width > dw) r.x = static_cast<std::int16_t>(dw - r.width - 2);
    if (r.y + r.height > dh) r.y = static_cast<std::int16_t>(dh - r.height - 2);
    r.frameLeft = static_cast<std::int16_t>(r.x + desktopArea().left);
    r.frameTop = static_cast<std::int16_t>(r.y + desktopArea().top);
    r.frameRight = static_cast<std::int16_t>(r.frameLeft + r.width);
    r.frameBottom = static_cast<std::int16_t>(r.frameTop + r.height);
  }
  r.titleHeight = static_cast<std::int16_t>(pc::textheight("X") + 7);
  const auto at = [](int v) { return static_cast<std::int16_t>(v); };
  r.clientArea = {at(r.frameLeft + 5), at(r.frameTop + r.titleHeight + 3), at(r.frameRight - 5),
                  at(r.frameBottom - 5)};
  r.closeBox = {at(r.frameLeft + 3), at(r.frameTop + 2), at(r.frameLeft + 20), at(r.frameTop + 16)};
  r.maximizeBox = {at(r.frameRight - 20), at(r.frameTop + 2), at(r.frameRight - 3), at(r.frameTop + 16)};
}

namespace {

void forgetFrame(WindowRecord& r) { r.frameLeft = r.frameTop = r.frameRight = r.frameBottom = -1; }

}  // namespace

// A maximized window covers the desktop area exactly and keeps its normal
// geometry in savedX..savedWidth until it is restored.
int toggleMaximize(int i) {
  if (!isOpen(i)) return 0;
  // Once raised, the window is the top one, so drawWindowAndAbove below finds no other window to
  // draw over it.
  raiseWindow(i);
  WindowRecord& r = record(i);
  if (r.maximized) {
    r.maximized = 0;
    r.x = r.savedX;
    r.y = r.savedY;
    r.width = r.savedWidth;
    r.height = r.savedHeight;
    forgetFrame(r);
    hideMouseCursor();
    layoutWindow(i);
    if (pageFlipping()) {
      fullRedraw();
    } else {
      // Restoring can uncover other windows and the desktop, so all of them are redrawn;
      // maximizing covers them and draws just this window.
      redrawAllWindows();
    }
  } else {
    r.maximized = 1;
    r.savedX = r.x;
    r.savedY = r.y;
    r.savedWidth = r.width;
    r.savedHeight = r.height;
    r.x = 0;
    r.y = 0;
    r.width = static_cast<std::int16_t>(desktopWidth());
    r.height = static_cast<std::int16_t>(desktopHeight());
    forgetFrame(r);
    hideMouseCursor();
    layoutWindow(i);
    if (pageFlipping()) {
      fullRedraw();
    } else {
      clearClientArea(i);
      drawWindowAndAbove(i, 1);
    }
  }
  showMouseCursor();
  updateWindowMenu();
  return 1;
}

}  // namespace ui
