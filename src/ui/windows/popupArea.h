#pragma once

#include <cstdint>

namespace ui {

// A pop-up area is the framed panel every dialog is drawn on, over a saved
// background (saveUnder.h). Its bookkeeping lives in the current SaveUnder.
// While any pop-up area is open the rest of the program draws nothing over it
// and passes no input to menus and windows.

// Opens a pop-up area over (x1, y1)-(x2, y2), in absolute screen pixels:
// saves what lies there, fills it in the dialog background colour and draws
// two solid frame lines, 2 and 3 pixels inside its edge, in the dialog text
// colour. The pointer is hidden meanwhile.
void openPopupArea(int x1, int y1, int x2, int y2);
// Closes the most recent pop-up area, putting the screen under it back. When
// the last one closes, all push buttons are released. Every open is matched
// by one close with the same x1, y1 and y2; a close with none open leaves the
// depth at 0.
void closePopupArea(int x1, int y1, int y2);

// Whether at least one pop-up area is open.
bool popupOpen();
// How many pop-up areas are open.
std::uint16_t popupDepth();

}  // namespace ui
