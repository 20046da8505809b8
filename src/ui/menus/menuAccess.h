#pragma once

// What the menu system's own files share: the current state, walks along the
// chains, hit tests and the status line.

#include "ui/menus/menus.h"

namespace ui::menuAccess {

// Pre: a current Menus with its table.
Menus& state();
MenuItem& item(int i);

bool hasEntries(int title);
// The title at bar position n, or -1.
int titleAtPosition(int n);
// The entry at place pos of a title's pull-down, or -1.
int entryAtPosition(int title, int pos);
// The first title in bar order whose hot key is `extended`, or -1.
int titleWithHotKey(int extended);
int selectableCount(int title);
int firstSelectable(int title);

// The title whose bar zone holds (x, y), or -1.
int titleAt(int x, int y);
// The first selectable entry of the title's pull-down whose zone holds
// (x, y), or -1.
int entryAt(int title, int x, int y);

// Sets the status text (null counts as empty) and draws the status line.
void showStatus(const char* text);

// Draws `item` at rest or highlighted, with its own enabled flag.
void drawEntry(int entry, bool highlighted);
// Takes the title down: normal on the bar, its pull-down closed.
void closeTitle(int title);
// Highlights the title and opens its pull-down when it has one.
void openTitle(int title);

// Sets the viewport to the whole screen with clipping.
void wholeScreen();

}  // namespace ui::menuAccess
