#include "pc/bgi.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/menus/menuAccess.h"
#include "ui/windows/screenDump.h"
#include "ui/windows/windowManager.h"

namespace ui {

namespace {

using namespace menuAccess;

// The capital form of a typed code: ASCII letters, and the umlauts a, o and u
// with diaeresis of the PC character set (132, 148, 129 become 142, 153, 154).
int capitalOf(int code) {
  if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
  switch (code) {
    case 132:
      return 142;
    case 148:
      return 153;
    case 129:
      return 154;
    default:
      return code;
  }
}

bool isMoveOrEnd(int code) {
  return code == menuKey::enter || code == menuKey::escape || code == menuKey::up || code == menuKey::down ||
         code == menuKey::left || code == menuKey::right;
}

// The selectable entry of the title whose hot letter is `code` in either
// case, or -1.
int entryWithHotLetter(int title, int code) {
  const int wanted = capitalOf(code);
  for (int e = item(title).firstCommand; e >= 0; e = item(e).nextCommand) {
    if (item(e).selectable() && capitalOf(item(e).hotLetter) == wanted) return e;
  }
  return -1;
}

// Moves the highlight from the entry at pos one selectable entry up or
// down, wrapping around; returns the new place.
int stepSelection(int title, int pos, int step) {
  const int count = item(title).commandCount;
  for (;;) {
    if (step < 0) {
      pos = pos <= 0 ? count - 1 : pos - 1;
    } else {
      pos = pos >= count - 1 ? 0 : pos + 1;
    }
    const int e = entryAtPosition(title, pos);
    if (e >= 0 && item(e).selectable()) return pos;
  }
}

// Hands a key no menu took to the active window's key handler, drawing in
// its client area.
void passToActiveWindow(int character, int extended) {
  const int w = activeWindow();
  if (w < 0) return;
  const WindowRecord& window = windowTable()[w];
  if (!window.onKey) return;
  hideMouseCursor();
  pc::setviewport(window.clientArea.left, window.clientArea.top, window.clientArea.right,
                  window.clientArea.bottom, 1);
  window.onKey(w, character, extended);
  wholeScreen();
  showMouseCursor();
  applyTextSettings();
}

// Shows the title as the current one: highlighted, with its pull-down or,
// without one, its own quick help.
void showTitle(int t) {
  state().currentTitle = t;
  openTitle(t);
  if (!hasEntries(t)) showStatus(item(t).quickHelp);
}

// Runs the open menu from the keyboard, starting at title t, until Enter or
// Escape; returns which.
int runOpenMenu(int t) {
  Menus& m = state();
  int n = item(t).position;
  showTitle(t);
  for (;;) {
    const int k = pullDownKeys();
    if (k == menuKey::enter || k == menuKey::escape) return k;
    if (m.titleCount <= 1) continue;
    if (k != menuKey::left && k != menuKey::right && k != switchTitle) continue;
    closeTitle(t);
    if (k == menuKey::left) {
      n = n == 0 ? m.titleCount - 1 : n - 1;
      t = titleAtPosition(n);
    } else if (k == menuKey::right) {
      n = n == m.titleCount - 1 ? 0 : n + 1;
      t = titleAtPosition(n);
    } else {
      t = titleWithHotKey(m.lastExtended);
      n = item(t).position;
    }
    showTitle(t);
  }
}

}  // namespace

void menuKeyboard(int character, int extended) {
  Menus& m = Menus::current();
  if (!m.table) {
    passToActiveWindow(character, extended);
    return;
  }
  int opened = -1;
  for (int t = m.firstTitle; t >= 0 && opened < 0; t = item(t).nextTitle) {
    m.currentTitle = t;
    if (item(t).hotKey != 0 && item(t).hotKey == extended) {
      opened = t;
      break;
    }
    for (int e = item(t).firstCommand; e >= 0; e = item(e).nextCommand) {
      m.currentCommand = e;
      const MenuItem& entry = item(e);
      // An accelerator runs its entry whether it is enabled or not.
      if (!entry.isSeparator() && entry.accelerator != 0 && entry.accelerator == extended) {
        if (entry.onCommand) entry.onCommand(entry.id);
        return;
      }
    }
  }
  if (opened < 0) {
    passToActiveWindow(character, extended);
    return;
  }

  m.active = true;
  hideMouseCursor();
  const char* remembered = getStatusText();
  const int k = runOpenMenu(opened);
  closeTitle(m.currentTitle);
  showStatus(remembered);
  showMouseCursor();
  m.active = false;
  if (k == menuKey::enter) runSelectedCommand();
}

int pullDownKeys() {
  Menus& m = state();
  const int t = m.currentTitle;
  MenuItem& title = item(t);
  const int selectable = selectableCount(t);
  int pos = 0;
  if (selectable > 0) {
    int e = title.lastCommand;
    if (e < 0 || !item(e).selectable()) e = firstSelectable(t);
    m.currentCommand = e;
    pos = item(e).position;
    drawEntry(e, true);
    showStatus(item(e).quickHelp);
  } else {
    m.currentCommand = -1;
  }

  int result = 0;
  for (;;) {
    const int character = readKey();
    const bool extendedKey = character == 0;
    m.lastChar = character;
    if (extendedKey) m.lastExtended = readKey();
    const int code = extendedKey ? m.lastExtended : character;
    if (extendedKey && code == menuKey::screenDump) screenDump();

    if (selectable > 1 && (code == menuKey::up || code == menuKey::down)) {
      drawEntry(m.currentCommand, false);
      pos = stepSelection(t, pos, code == menuKey::up ? -1 : 1);
      m.currentCommand = entryAtPosition(t, pos);
      drawEntry(m.currentCommand, true);
      showStatus(item(m.currentCommand).quickHelp);
    }
    if (extendedKey && titleWithHotKey(code) >= 0) {
      result = switchTitle;
      break;
    }
    if (!isMoveOrEnd(code)) {
      const int e = entryWithHotLetter(t, code);
      if (e >= 0) {
        m.currentCommand = e;
        result = menuKey::enter;
        break;
      }
    }
    if (code == menuKey::enter || code == menuKey::escape) {
      result = code;
      break;
    }
    if ((code == menuKey::left || code == menuKey::right) && m.titleCount > 1) {
      result = code;
      break;
    }
  }
  title.lastCommand = static_cast<std::int16_t>(m.currentCommand);
  return result;
}

}  // namespace ui
