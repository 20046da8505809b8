#pragma once

#include <array>
#include <cstdint>

#include "support/currentObject.h"

// The two line grid windows: the configuration window shows each line of the
// exchange as a small box with its number, icon, class, kind and target; the
// call-charge window shows each line's number, icon and charge counter. A
// click on a box leaves a request for the tick (the line's settings dialog or
// its charge text). Beside them the eight line icons, drawn from the language
// file's ICON texts once and then put as stored images.
//
// The program owns one LineGrid; constructing it (or makeCurrent) makes it
// the current one, which the handlers below work on, together with the
// current session's image.

namespace lineGrid {

// One box of the grid, in client coordinates: its frame, where its number
// text starts and where its icon goes.
struct LineBox {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = -1;  // left > right: no point lies inside
  std::int16_t bottom = -1;
  std::int16_t textX = 0;
  std::int16_t iconY = 0;
};

constexpr int boxCount = 64;  // one per lineIndex

// One window's grid. The size and colour scheme of the last layout are -1
// until the first one.
struct GridLayout {
  std::array<LineBox, boxCount> boxes{};
  int width = -1;
  int height = -1;
  int scheme = -1;
  // The window's number in the window table, -1 until it is created.
  int window = -1;
  // Set while the window shows less than the image holds: the tick refreshes
  // the window while it is set, and the paint clears it when it draws anew.
  bool redraw = false;
  // The lineIndex a click or a menu left for the tick, or -1: the
  // configuration window's line settings dialog, the charges window's line
  // charge.
  int pendingLine = -1;
};

// Icon numbers: 0 a trunk position, 1 to 6 an extension of lineKind 0 to 5,
// 7 the special line.
constexpr int trunkIcon = 0;
constexpr int firstKindIcon = 1;
constexpr int specialLineIcon = 7;
constexpr int iconCount = 8;
constexpr int iconWidth = 22;
constexpr int iconHeight = 20;

// The icon images are blocks of the machine's memory and go with the
// machine.
class LineGrid : public support::CurrentObject<LineGrid> {
 public:
  static constexpr const char* currentName = "the line grids";

  GridLayout configuration;
  GridLayout charges;

  // Each icon's captured image (an image block of the graphics library), or
  // null until it is first drawn. Invariant: every image held was rendered
  // under colour scheme `iconScheme`.
  std::array<void*, iconCount> icons{};
  int iconScheme = -1;
};

// The current LineGrid's two windows.
inline GridLayout& configurationGrid() { return LineGrid::current().configuration; }
inline GridLayout& chargesGrid() { return LineGrid::current().charges; }

// The window manager's handlers of the two windows: paint lays the grid out
// when asked for a full redraw, when the window's redraw flag is set or when
// the client size or the colour scheme changed since the last layout, then
// draws every box of a line in use. Click leaves the lineIndex of the box
// hit as the window's pendingLine; a click beside every box or on a line not
// in use does nothing.
void configurationPaint(int window, int width, int height, int full);
void configurationClick(int window, int x, int y);
void chargesPaint(int window, int width, int height, int full);
void chargesClick(int window, int x, int y);

// Draws icon `icon` (0 to 7; any other number draws nothing) with its top
// left corner at (x, y). Out of memory for a new icon image ends the program:
// graphics closed, TEXT 17 on standard error, exit code 1.
void drawLineIcon(int x, int y, int icon);

// Gives every stored icon image back; the next drawing renders them anew.
void discardIcons();

// Computes the boxes of a client area `width` x `height`. Extensions fill
// three rows of eight, each trunk card a row of ten below them.
void layoutBoxes(GridLayout& grid, int width, int height);

// The lineIndex whose box holds (x, y), the first in index order; -1 when
// no box does.
int boxAt(const GridLayout& grid, int x, int y);

}  // namespace lineGrid
