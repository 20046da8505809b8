/*
 * Searches the menu table and opens, closes and hit-tests its parts. Items are linked by table
 * index: titles run from firstTitle through nextTitle, and a title's entries from its firstCommand
 * through nextCommand, a negative index ending either chain. The searches return the first match
 * in chain order.
 */
#include "pc/bgi.h"
#include "ui/display/display.h"
#include "ui/menus/menuAccess.h"

namespace ui::menuAccess {

MenuItem& item(int i) { return state().table[i]; }

bool hasEntries(int title) { return item(title).firstCommand >= 0; }

int titleAtPosition(int n) {
  for (int t = state().firstTitle; t >= 0; t = item(t).nextTitle) {
    if (item(t).position == n) return t;
  }
  return -1;
}

int entryAtPosition(int title, int pos) {
  for (int e = item(title).firstCommand; e >= 0; e = item(e).nextCommand) {
    if (item(e).position == pos) return e;
  }
  return -1;
}

int titleWithHotKey(int extended) {
  // Code 0 matches no title, even one whose hotKey is 0.
  if (extended == 0) return -1;
  for (int t = state().firstTitle; t >= 0; t = item(t).nextTitle) {
    if (item(t).hotKey == extended) return t;
  }
  return -1;
}

int selectableCount(int title) {
  int count = 0;
  for (int e = item(title).firstCommand; e >= 0; e = item(e).nextCommand) {
    if (item(e).selectable()) ++count;
  }
  return count;
}

int firstSelectable(int title) {
  for (int e = item(title).firstCommand; e >= 0; e = item(e).nextCommand) {
    if (item(e).selectable()) return e;
  }
  return -1;
}

int titleAt(int x, int y) {
  const int lh = lineHeight();
  for (int t = state().firstTitle; t >= 0; t = item(t).nextTitle) {
    const MenuItem& m = item(t);
    // The same rectangle that drawMenuTitle fills. With x 100, width 40, baseline 20 and line
    // height 8 it spans 96 to 142 across and 9 to 20 down.
    if (x >= m.x - 4 && x <= m.x + m.width + 2 && y >= m.baseline - lh - 3 && y <= m.baseline) return t;
  }
  return -1;
}

int entryAt(int title, int x, int y) {
  const int lh = lineHeight();
  for (int e = item(title).firstCommand; e >= 0; e = item(e).nextCommand) {
    const MenuItem& m = item(e);
    if (!m.selectable()) continue;
    if (x >= m.x - 10 && x <= m.x + m.width + 10 && y >= m.baseline - lh - 4 && y <= m.baseline + 1) return e;
  }
  return -1;
}

void showStatus(const char* text) {
  setStatusText(text ? text : "");
  // The text is set first because the hook takes no argument.
  if (state().drawStatusLineHook) state().drawStatusLineHook();
}

void drawEntry(int entry, bool highlighted) {
  drawMenuCommand(entry, highlighted ? 1 : 0, item(entry).enabled() ? 1 : 0);
}

void closeTitle(int title) {
  drawMenuTitle(title, 0);
  // closePullDown puts back the screen area that openPullDown saved, so each call must follow an
  // openTitle.
  if (hasEntries(title)) closePullDown();
}

void openTitle(int title) {
  drawMenuTitle(title, 1);
  // openPullDown indexes the table with firstCommand unchecked, so a title without entries must
  // not reach it.
  if (hasEntries(title)) openPullDown(title);
}

void wholeScreen() { pc::setviewport(0, 0, pc::getmaxx(), pc::getmaxy(), 1); }

}  // namespace ui::menuAccess
