#pragma once

#include <array>
#include <cstdint>

#include "support/currentObject.h"
#include "ui/windows/windowRecord.h"

// The user's handling of the windows: with the mouse (activation, the close
// and maximize boxes, moving by the title bar and resizing by the borders,
// both with an XOR outline), and with the keys through the window menu (open,
// close, bring to front, maximize or restore, size and move by the arrows).
//
// The program owns one WindowInteraction for the whole run; constructing it
// (or makeCurrent) makes it the current one, and the free functions below
// work on the current one. Pre for all of them but drawOutline: a
// WindowInteraction exists. The windowBusy flag that holds window refreshes
// off during an interaction is the window manager's (setWindowBusy).

namespace ui {

// A fresh state, made current: no window menu yet, no hooks.
class WindowInteraction : public support::CurrentObject<WindowInteraction> {
 public:
  static constexpr const char* currentName = "the window interaction";

  // Ids of the window menu's six entries; -1 for an entry that was not added
  // (its MENU text is empty) and before buildWindowMenu.
  int openEntry = -1;
  int closeEntry = -1;
  int frontEntry = -1;
  int maximizeEntry = -1;
  int sizeEntry = -1;
  int moveEntry = -1;

  // The outline of the move or resize now running, in absolute screen
  // pixels; `dragging` is set while it is on the screen.
  WindowRect outline;
  bool dragging = false;

  // The status-line hint while a window is moved or sized by keys; the
  // status line points into it, so it lives as long as the state.
  std::array<char, 640> hint{};
};

// Draws the outline (left, top)-(right, bottom) and the rectangle one pixel
// inside it in the outline colour with XOR writes, the pointer hidden around
// it. Drawing the same outline again removes it. The write mode is left XOR.
void drawOutline(int left, int top, int right, int bottom);

// The main loop's handling of a mouse press outside the menus: activates the
// window pressed on, runs its close or maximize box, moves it by its title
// bar or resizes it by a border, or passes the press to its click handler in
// client coordinates. Returns once every mouse button is up; windowBusy is set
// from the first read of a held button until then.
void dispatchWindowMouse();

// Moves window i with the arrow keys (8 pixels sideways, 4 up or down) until
// Enter or Escape, the outline kept inside the desktop area. Returns 1 when
// the window moved; 0 when it stayed, or is maximized.
int moveWindowByKeys(int i);
// Moves one edge of window i at a time with the arrow and Ctrl+arrow keys
// until Enter or Escape, keeping the desktop area and the minimum size.
// Returns 1 when the window changed; 0 when not, or when it is closed.
int sizeWindowByKeys(int i);

// Adds the window menu (title MENU 9, entries MENU 10 to MENU 15 with their
// separators). The toolkit has filled the window manager's
// updateWindowMenuHook with updateWindowMenu.
void buildWindowMenu();
// Enables each window-menu entry when it has a window to act on.
void updateWindowMenu();

// The window menu's commands, the handlers of its entries. Each offers the
// windows it can act on in a choice list when there are two or more.
void openWindowCommand(int id);
void closeWindowCommand(int id);
void frontWindowCommand(int id);
void maximizeWindowCommand(int id);
void sizeWindowCommand(int id);
void moveWindowCommand(int id);

}  // namespace ui
