/*
 * Keeps the window records of the current manager: it allocates and frees the two tables, adds
 * windows and maintains their stacking order. The tables must be allocated before createWindow can
 * succeed, and stored records must be filled in before the window with the same index is created,
 * since they are read only at that moment. Other window code reaches the records through the
 * windowAccess helpers, which look up the current manager on each call.
 */
#include "ui/windows/windowManager.h"

#include <algorithm>
#include <new>

#include "pc/dos.h"
#include "ui/display/display.h"
#include "ui/windows/windowAccess.h"

namespace ui {
namespace {

constexpr std::uint32_t tableBytes = sizeof(WindowRecord) * maxWindows;

// Far memory arrives as raw bytes, so each record is constructed in place to give its fields their
// default values. Returns null when the block cannot be had.
WindowRecord* newTable() {
  void* block = pc::farmalloc(tableBytes);
  if (!block) return nullptr;
  auto* table = static_cast<WindowRecord*>(block);
  for (int k = 0; k < maxWindows; ++k) new (table + k) WindowRecord{};
  return table;
}

WindowManager& manager() { return WindowManager::current(); }

}  // namespace

namespace windowAccess {

bool known(int i) {
  const WindowManager& m = manager();
  return m.windowTable && i >= 0 && i < m.windowCount;
}

WindowRecord& record(int i) { return manager().windowTable[i]; }

// Stacking positions run from 0 at the bottom to openCount - 1 at the top; a position outside that
// range yields -1.
int windowAt(int p) {
  if (p < 0) return -1;
  for (int j = 0; j < windowCount(); ++j) {
    if (record(j).open == 1 && record(j).stackPos == p) return j;
  }
  return -1;
}

bool isOpen(int i) { return known(i) && record(i).open == 1; }

// The extent is one less than the number of pixels when both edges are included: edges 0 and 639
// give 639. Adding it to the left edge therefore lands exactly on the right edge.
int desktopWidth() { return desktopArea().right - desktopArea().left; }
int desktopHeight() { return desktopArea().bottom - desktopArea().top; }

void fullRedraw() {
  if (manager().fullRedrawHook) manager().fullRedrawHook();
}

void updateWindowMenu() {
  if (manager().updateWindowMenuHook) manager().updateWindowMenuHook();
}

bool menuActive() { return manager().menuActiveHook && manager().menuActiveHook(); }

bool contains(const WindowRecord& outer, int x, int y) {
  return x >= outer.frameLeft && x <= outer.frameRight && y >= outer.frameTop && y <= outer.frameBottom;
}

// Frames are upright rectangles, so two opposite corners inside prove that the whole frame is
// inside. Equal frames contain each other.
bool containsFrame(const WindowRecord& outer, const WindowRecord& inner) {
  return contains(outer, inner.frameLeft, inner.frameTop) &&
         contains(outer, inner.frameRight, inner.frameBottom);
}

}  // namespace windowAccess

using namespace windowAccess;

int allocWindowTables() {
  WindowManager& m = manager();
  if (m.windowTable) return 1;
  if (pc::farcoreleft() <= tableBytes) return 0;
  WindowRecord* table = newTable();
  WindowRecord* stored = newTable();
  // The free-memory test covers one table only, so the second allocation can still fail; whichever
  // table was obtained is then given back and the manager stays unchanged.
  if (!table || !stored) {
    if (table) pc::farfree(table);
    if (stored) pc::farfree(stored);
    return 0;
  }
  m.windowTable = table;
  m.storedLayout = stored;
  m.windowCount = 0;
  m.openCount = 0;
  return 1;
}

void freeWindowTables() {
  WindowManager& m = manager();
  if (m.windowTable) pc::farfree(m.windowTable);
  if (m.storedLayout) pc::farfree(m.storedLayout);
  m.windowTable = nullptr;
  m.storedLayout = nullptr;
  // With a count of 0, known refuses every index and loops over the windows never reach record,
  // which would index a null table.
  m.windowCount = 0;
  m.openCount = 0;
}

WindowRecord* windowTable() { return manager().windowTable; }
WindowRecord* storedLayout() { return manager().storedLayout; }
int windowCount() { return manager().windowCount; }
int openCount() { return manager().openCount; }
bool windowBusy() { return manager().windowBusy; }
void setWindowBusy(bool busy) { manager().windowBusy = busy; }

int createWindow(const WindowSpec& spec) {
  WindowManager& m = manager();
  if (!m.windowTable || m.windowCount >= maxWindows) return -1;
  const int i = m.windowCount;
  WindowRecord& r = m.windowTable[i];
  r = WindowRecord{};
  r.index = static_cast<std::int16_t>(i);
  r.title = spec.title;
  r.open = spec.open ? 1 : 0;
  r.x = spec.x;
  r.y = spec.y;
  r.width = std::max(spec.width, spec.minWidth);
  r.height = std::max(spec.height, spec.minHeight);
  r.minWidth = spec.minWidth;
  r.minHeight = spec.minHeight;
  r.onClick = spec.onClick;
  r.onKey = spec.onKey;
  r.onPaint = spec.onPaint;
  // An open window starts on top: with two windows open it takes position 2 and openCount becomes
  // 3.
  r.stackPos = r.open ? static_cast<std::int16_t>(m.openCount++) : std::int16_t{-1};

  // A stored record replaces the geometry and the open and maximized state;
  // the title, the handlers and the stacking stay the program's own.
  const WindowRecord& s = m.storedLayout[i];
  if (s.valid != 0) {
    r.x = s.x;
    r.y = s.y;
    r.width = s.width;
    r.height = s.height;
    r.savedX = s.savedX;
    r.savedY = s.savedY;
    r.savedWidth = s.savedWidth;
    r.savedHeight = s.savedHeight;
    r.minWidth = s.minWidth;
    r.minHeight = s.minHeight;
    if (s.open == 0 && r.open == 1) {
      // The window was given the top position just above, so taking it out leaves no gap and no
      // other position has to move.
      r.open = 0;
      r.stackPos = -1;
      --m.openCount;
    } else if (s.open == 1 && r.open == 0) {
      r.open = 1;
      r.stackPos = static_cast<std::int16_t>(m.openCount++);
    }
    // layoutWindow keeps this frame unless its left and right edges are equal, in which case it
    // computes a new one from the position and size.
    r.frameLeft = s.frameLeft;
    r.frameTop = s.frameTop;
    r.frameRight = s.frameRight;
    r.frameBottom = s.frameBottom;
    r.closeBox = s.closeBox;
    r.clientArea = s.clientArea;
    r.maximizeBox = s.maximizeBox;
    r.maximized = s.maximized;
  }
  ++m.windowCount;
  return i;
}

// With no window open this asks for position -1, which windowAt answers with -1.
int activeWindow() { return windowAt(openCount() - 1); }

// Closes the gap the window leaves, then puts it on top. With A, B and C at 0, 1 and 2, raising A
// moves B to 0 and C to 1, and A takes 2. Closed windows stay at -1, which is never above an open
// position. Nothing is drawn here.
void raiseWindow(int i) {
  if (!isOpen(i)) return;
  const int old = record(i).stackPos;
  for (int j = 0; j < windowCount(); ++j) {
    if (record(j).stackPos > old) --record(j).stackPos;
  }
  record(i).stackPos = static_cast<std::int16_t>(openCount() - 1);
  updateWindowMenu();
}

}  // namespace ui
