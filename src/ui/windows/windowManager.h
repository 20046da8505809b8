#pragma once

#include <cstdint>

#include "support/currentObject.h"
#include "ui/windows/windowRecord.h"

namespace ui {

constexpr int maxWindows = 10;

// The descriptor given to createWindow. Position is relative to the desktop
// area; any handler may be null.
struct WindowSpec {
  const char* title = nullptr;
  std::int16_t open = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t width = 0;
  std::int16_t height = 0;
  std::int16_t minWidth = 0;
  std::int16_t minHeight = 0;
  ClickHandler onClick = nullptr;
  KeyHandler onKey = nullptr;
  PaintHandler onPaint = nullptr;
};

// The window table, the stored layout and the flags that hold drawing off.
// The program owns one; its constructor makes it the current one, which the
// free functions below work on, and its destructor clears that again.
//
// Invariant: the stackPos values of the open windows are exactly
// 0..openCount - 1, each once; a closed window has stackPos -1.
class WindowManager : public support::CurrentObject<WindowManager> {
 public:
  static constexpr const char* currentName = "the window manager";

  // Both tables, null until allocWindowTables succeeded.
  WindowRecord* windowTable = nullptr;
  WindowRecord* storedLayout = nullptr;
  int windowCount = 0;
  int openCount = 0;

  // Set by the window interaction while a move, resize or window command runs.
  bool windowBusy = false;

  // Hooks for the layers above, filled once by the toolkit; null means
  // nothing happens.
  // The full screen redraw of the desktop, used in the page-flipping mode.
  void (*fullRedrawHook)() = nullptr;
  // Brings the window menu's entries in line with the open windows.
  void (*updateWindowMenuHook)() = nullptr;
  // Reports whether a pull-down menu is open.
  bool (*menuActiveHook)() = nullptr;
};

// The tables of the current window manager. allocWindowTables takes both
// tables from far memory (every stored record invalid) and returns 1, or 0
// when the free memory is not larger than one table; the settings reader then
// fills storedLayout()[i] from record i of the layout file and sets `valid`.
int allocWindowTables();
void freeWindowTables();
WindowRecord* windowTable();
WindowRecord* storedLayout();
int windowCount();
int openCount();
bool windowBusy();
void setWindowBusy(bool busy);

// Returns the next index, or -1 when ten windows exist. A valid stored record
// replaces the position, size, minimum and saved sizes, frame, boxes, client
// area, open and maximized state; never the title, handlers or stacking.
// Nothing is drawn.
int createWindow(const WindowSpec& spec);
// Computes the frame (clamped into the desktop area) when its four edges are
// -1, then always the title height, boxes and client area.
void layoutWindow(int i);
// Pre: the mouse pointer is hidden.
void drawWindowFrame(int i);
void drawFocusFrame(int i, int on);
int clearClientArea(int i);
// Calls the paint handler with the viewport set to the client area.
void paintClient(int i, int full);
int overlapsOtherWindow(int i);
void drawWindowAndAbove(int i, int full);
// Every open window bottom first, then the desktop outside them.
void redrawAllWindows();
void drawDesktopBackground();
// The open window on top, or -1.
int activeWindow();
void raiseWindow(int i);

// The operations below refuse an index outside 0..windowCount - 1 with 0 and
// draw nothing then. In the page-flipping mode they call fullRedrawHook
// instead of drawing the windows themselves.
// The owner's request to show changed data: 0, with nothing drawn, for a
// closed window or while a pop-up area, a menu or a window interaction is up.
int refreshWindow(int i);
int openWindow(int i);
int closeWindow(int i);
// activateWindow and toggleMaximize also refuse a closed window with 0.
int activateWindow(int i);
int toggleMaximize(int i);

}  // namespace ui
