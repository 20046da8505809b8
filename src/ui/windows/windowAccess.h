#pragma once

// What the window manager's own files share: the current manager's records,
// the desktop geometry and the calls into the layers above.

#include "ui/windows/windowManager.h"

namespace ui::windowAccess {

// True when there is a current manager with its tables and 0 <= i < windowCount.
bool known(int i);
// Pre: known(i).
WindowRecord& record(int i);
// The open window at stacking position p, or -1.
int windowAt(int p);
bool isOpen(int i);

// The desktop area in absolute pixels, and its extent (right - left, bottom - top).
int desktopWidth();
int desktopHeight();

// The layers above, each doing nothing when its hook is not set.
void fullRedraw();
void updateWindowMenu();
bool menuActive();

// Corners and containment, edges included.
bool contains(const WindowRecord& outer, int x, int y);
bool containsFrame(const WindowRecord& outer, const WindowRecord& inner);

}  // namespace ui::windowAccess
