#pragma once

#include "ui/dialogs/listBox.h"

// Drawing pieces of the list box that its open and poll steps share.

namespace ui {

// Draws visible row r (0-based) of the box: its bar, in the dialog text
// colour for the selected item and the dialog background colour otherwise,
// and the item's text in the other colour when the row holds an item. The
// caller hides the mouse cursor around it.
void drawListRow(const ListBox& box, int r);
// Draws every visible row; the caller hides the cursor around it.
void drawListRows(const ListBox& box);
// Draws the item's row when it is visible; hides the cursor meanwhile.
void redrawListItem(const ListBox& box, int item);
// Draws every visible row; hides the cursor meanwhile.
void redrawListRows(const ListBox& box);
// Draws a scroll arrow raised or pressed.
void drawUpArrow(const ListBox& box, int pressed);
void drawDownArrow(const ListBox& box, int pressed);

}  // namespace ui
