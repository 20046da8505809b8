#pragma once

namespace ui {

// The warning icon of the message boxes: 20 pixels wide and 26 rows high,
// kept as one text of '0' and '1', row after row (row x 20 + column). The
// text holds the first 25 rows; the 26th is empty.
constexpr int warningIconWidth = 20;
constexpr int warningIconHeight = 26;
inline constexpr const char warningIcon[] =
    "00000000111000000000"
    "00000011111110000000"
    "00000111111111000000"
    "00001111111111100000"
    "00001111111110100000"
    "00011111111110010000"
    "00011111111110010000"
    "00011111111100110000"
    "00011111111100110000"
    "00001111111001100000"
    "00001111111001100000"
    "00000111111011000000"
    "00000111111111000000"
    "00000011111110000000"
    "00000011111110000000"
    "00000001111100000000"
    "00000001111100000000"
    "00000000111000000000"
    "00000000111000000000"
    "00000000000000000000"
    "00000000000000000000"
    "00000000111000000000"
    "00000001110100000000"
    "00000001110100000000"
    "00000000111000000000";

// Whether the icon's pixel at (column, row) is drawn.
bool warningIconPixel(int column, int row);
// Puts the icon's pixels with the top-left corner at (x, y): red, or black in
// the monochrome scheme. The panel shows through the others.
void drawWarningIcon(int x, int y);

}  // namespace ui
