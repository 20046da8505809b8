#pragma once

#include <cstdint>

namespace ui {

// A pop-up area is the framed panel every dialog is drawn on: the screen under
// it is saved (saveUnder.h), it is filled with the dialog background colour
// and framed by two rectangles in the dialog text colour. While any pop-up
// area is open the rest of the program draws nothing over it and passes no
// input to menus and windows.

// Opens a pop-up area over (x1, y1)-(x2, y2).
void openPopupArea(int x1, int y1, int x2, int y2);
// Closes the most recent pop-up area, putting the screen under it back. When
// the last one closes, all push buttons are released.
void closePopupArea(int x1, int y1, int y2);

// Whether at least one pop-up area is open; false without a current store.
bool popupOpen();
// How many pop-up areas are open.
std::uint16_t popupDepth();

}  // namespace ui
