#include "pc/bgi.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/windows/popupArea.h"
#include "ui/windows/windowAccess.h"
#include "ui/windows/windowManager.h"

namespace ui {

using namespace windowAccess;

// Called from the tick handler too, so it keeps off the screen while anything
// whose background is saved or drawn with XOR is up: a pop-up area, an open
// menu, a window move or resize. The owner's data stays changed and shows at
// the next drawing of the window.
int refreshWindow(int i) {
  if (!isOpen(i) || windowBusy() || popupOpen() || menuActive()) return 0;
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  hideMouseCursor();
  if (pageFlipping()) {
    fullRedraw();
  } else {
    drawWindowAndAbove(i, 0);
  }
  showMouseCursor();
  return 1;
}

// The window opens on top of the others and becomes the active one.
int openWindow(int i) {
  if (!known(i) || record(i).open == 1) return 0;
  if (!pageFlipping()) {
    hideMouseCursor();
    drawFocusFrame(activeWindow(), 0);
    showMouseCursor();
  }
  WindowManager& m = WindowManager::current();
  record(i).open = 1;
  record(i).stackPos = static_cast<std::int16_t>(m.openCount++);
  hideMouseCursor();
  if (pageFlipping()) {
    fullRedraw();
  } else {
    layoutWindow(i);
    clearClientArea(i);
    drawWindowAndAbove(i, 1);
  }
  showMouseCursor();
  updateWindowMenu();
  return 1;
}

// The windows above close ranks, so the next one down becomes active when the
// active window closes.
int closeWindow(int i) {
  if (!known(i) || record(i).open != 1) return 0;
  WindowManager& m = WindowManager::current();
  const int old = record(i).stackPos;
  record(i).open = 0;
  record(i).stackPos = -1;
  --m.openCount;
  for (int j = 0; j < m.windowCount; ++j) {
    if (record(j).stackPos > old) --record(j).stackPos;
  }
  hideMouseCursor();
  if (pageFlipping()) {
    fullRedraw();
  } else {
    redrawAllWindows();
  }
  showMouseCursor();
  updateWindowMenu();
  return 1;
}

// Pre: window i is open; a closed window is refused with 0.
int activateWindow(int i) {
  if (!known(i) || record(i).open != 1) {
    updateWindowMenu();
    return 0;
  }
  if (i != activeWindow()) {
    const int overlaps = overlapsOtherWindow(i);
    hideMouseCursor();
    drawFocusFrame(activeWindow(), 0);
    showMouseCursor();
    raiseWindow(i);
    hideMouseCursor();
    if (pageFlipping()) {
      fullRedraw();
    } else {
      if (overlaps) clearClientArea(i);
      drawWindowAndAbove(i, 1);
    }
    showMouseCursor();
  }
  updateWindowMenu();
  return 1;
}

}  // namespace ui
