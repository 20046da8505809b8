/*
 * Runs the handler of the current menu choice: the title's own when it has no entries, otherwise
 * the current entry's, first narrowing the viewport to the active window's client area if the
 * entry is flagged drawsInWindow.
 */
#include "pc/bgi.h"
#include "ui/menus/menuAccess.h"
#include "ui/windows/windowManager.h"

namespace ui {

void runSelectedCommand() {
  Menus& menus = Menus::current();
  if (!menus.table || menus.currentTitle < 0) return;
  using menuAccess::item;
  const int command = menus.currentCommand;
  const int w = activeWindow();
  if (command >= 0 && (item(command).flags & menuFlag::drawsInWindow) && w >= 0) {
    const WindowRect& c = windowTable()[w].clientArea;
    pc::setviewport(c.left, c.top, c.right, c.bottom, 1);
  }
  const MenuItem& title = item(menus.currentTitle);
  if (!menuAccess::hasEntries(menus.currentTitle)) {
    if (title.onCommand) title.onCommand(title.id);
  } else if (command >= 0 && item(command).onCommand) {
    item(command).onCommand(item(command).id);
  }
  // Undoes the narrowed viewport, whether or not a handler ran.
  menuAccess::wholeScreen();
}

}  // namespace ui
