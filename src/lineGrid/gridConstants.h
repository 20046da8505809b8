#pragma once

#include <array>

// The numbers the line grids are drawn with: texts, colours and geometry.

namespace lineGrid {

namespace textNumber {
constexpr int iconMemory = 17;          // the fatal message when an icon image finds no memory
constexpr int firstClass = 160;         // TEXT 160 + lineClass: class in a box
constexpr int firstKind = 180;          // TEXT 180 + lineKind: kind in a box
constexpr int targetExternal = 191;     // target 1: the line's external number
constexpr int suffixSwitchOff = 249;    // long format: number suffix, second switch off
constexpr int suffixSwitchOn = 250;     // long format: number suffix, second switch on
constexpr int suffixSpecialLine = 252;  // long format: number suffix of the special line
constexpr int targetNone = 491;         // target 0
}  // namespace textNumber

// ICON 20c to 20c + 19 are the rows of icon c, 22 characters each; the texts
// up to ICON 20c + 21 are joined and the first 440 characters read.
constexpr int iconTextsPerIcon = 20;
constexpr int iconTextsJoined = 22;

// Colours of the icon characters "0" to "9" (EGA colour numbers): white,
// black, red, yellow, green, blue, light grey, light grey, blue, cyan. Any
// other character leaves its pixel as it is. In the monochrome scheme "1"
// paints black and any other character white.
constexpr std::array<int, 10> iconDigitColours = {15, 0, 4, 14, 2, 1, 7, 7, 1, 3};
constexpr int monochromeInk = 0;
constexpr int monochromePaper = 15;

// Colours of class, kind and target texts by value (EGA colour numbers):
// blue, red, green, magenta, black, and brown for kind 5.
constexpr std::array<int, 6> valueColours = {1, 4, 2, 5, 0, 6};
constexpr int classCount = 5;
constexpr int kindCount = 6;

// Everything else in a box is black on the window's white.
constexpr int boxInk = 0;
constexpr int background = 15;

// Layout: the grid needs 500 x 140 pixels; what the client area has beyond
// that is spread as 11 horizontal and 8 vertical gaps.
constexpr int baseWidth = 500;
constexpr int baseHeight = 140;
constexpr int horizontalGaps = 11;
constexpr int verticalGaps = 8;
constexpr double marginPerGap = 1.4;  // the left margin, in horizontal gaps
constexpr int boxPitchX = 50;
constexpr int boxPitchY = 20;
constexpr int extensionsPerRow = 8;
constexpr int trunksPerRow = 10;

// A box around its anchor (x, y).
constexpr int boxLeft = -5;
constexpr int boxRight = 45;
constexpr int boxTop = -5;
constexpr int boxBottom = 27;
constexpr int boxTextX = -1;
constexpr int boxIconY = 3;

// Box frame: the number text is drawn 3 pixels right of the text x, in the
// small stroked font at size 4, on a gap in the top edge that starts 5
// pixels in and ends 20 pixels in, or 45 for a number with a suffix.
constexpr int numberOffset = 3;
constexpr int numberFontSize = 4;
constexpr int gapStart = 5;
constexpr int gapEnd = 20;
constexpr int wideGapEnd = 45;
constexpr int wideGapLength = 3;  // a number text this long (with its suffix) gets the wide gap

// Right-aligned texts end 3 pixels left of the right edge; text row n (1 to
// 3) stands at top + n * line height + 1.
constexpr int textRightMargin = 3;
constexpr int textRowOffset = 1;
constexpr int classRow = 1;
constexpr int kindRow = 2;
constexpr int counterRow = 2;
constexpr int targetRow = 3;

// A charges box shows its icon only while the counter is below this.
constexpr unsigned counterIconLimit = 100;

}  // namespace lineGrid
