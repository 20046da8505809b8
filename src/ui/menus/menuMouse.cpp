#include "pc/bgi.h"
#include "text/textTable.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/menus/menuAccess.h"

namespace ui {

namespace {

using namespace menuAccess;

// The status hint while the pointer is on nothing that can be chosen.
const char* nothingChosenHint() { return text::text(224); }

// Follows the pointer onto another title of the bar.
void trackTitle(int x, int y) {
  Menus& m = state();
  const int t = titleAt(x, y);
  if (t < 0 || t == m.currentTitle) return;
  m.currentCommand = -1;
  hideMouseCursor();
  closeTitle(m.currentTitle);
  m.currentTitle = t;
  openTitle(t);
  showStatus(hasEntries(t) ? item(t).quickHelp : nothingChosenHint());
  showMouseCursor();
}

// Follows the pointer over the entries of the open pull-down.
void trackEntry(int x, int y) {
  Menus& m = state();
  if (!hasEntries(m.currentTitle)) return;
  const int e = entryAt(m.currentTitle, x, y);
  if (e == m.currentCommand) return;
  hideMouseCursor();
  if (m.currentCommand >= 0) drawEntry(m.currentCommand, false);
  m.currentCommand = e;
  if (e >= 0) {
    drawEntry(e, true);
    showStatus(item(e).quickHelp);
  } else {
    showStatus(nothingChosenHint());
  }
  showMouseCursor();
}

}  // namespace

void menuMouse() {
  Menus& m = Menus::current();
  if (!m.table) return;
  // The main loop has just polled the press; its position is the one read.
  const MouseState& mouse = Input::current().mouse;
  int x = mouse.x, y = mouse.y, buttons = 0;
  const int t = titleAt(x, y);
  if (t < 0) return;

  m.currentTitle = t;
  m.currentCommand = -1;
  m.active = true;
  hideMouseCursor();
  const char* remembered = getStatusText();
  openTitle(t);
  showStatus(item(t).quickHelp);
  showMouseCursor();

  while (pollMouse(x, y, buttons) != 0) {
    trackTitle(x, y);
    trackEntry(x, y);
  }

  hideMouseCursor();
  closeTitle(m.currentTitle);
  showStatus(remembered);
  showMouseCursor();
  m.active = false;
  runSelectedCommand();
}

}  // namespace ui
