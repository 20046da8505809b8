/*
 * Paints the list box's rows and scroll arrows from the ListBox state without changing it. Row
 * drawing leaves the mouse cursor alone, so the redraw functions wrap it in a matched hide and
 * show.
 */
#include "ui/dialogs/listBoxDraw.h"

#include "pc/bgi.h"
#include "ui/display/display.h"
#include "ui/input/input.h"

namespace ui {

namespace {

// The scroll arrows' labels: the arrow characters of the PC character set.
constexpr char upArrowLabel[] = "\x1E";
constexpr char downArrowLabel[] = "\x1F";

}  // namespace

void drawListRow(const ListBox& box, int r) {
  // The mouse hit test in readMouse uses the same pitch and bar edges, so they must change
  // together. With text height 8, p is 14: row 0 covers y1 + 3 to y1 + 15, row 1 starts at y1 +
  // 17.
  const int p = pc::textheight("X") + 6;
  const int item = box.top + r;
  const bool selected = item == box.selection;
  const int barColour = schemeColour(selected ? slot::dialogText : slot::dialogBackground);
  const int textColour = schemeColour(selected ? slot::dialogBackground : slot::dialogText);
  pc::setfillstyle(pc::SOLID_FILL, barColour);
  pc::bar(box.list.x1 + 2, box.list.y1 + 3 + r * p, box.list.x2 - 2, box.list.y1 + 1 + (r + 1) * p);
  if (item >= box.count) return;
  pc::setcolor(textColour);
  pc::settextjustify(pc::LEFT_TEXT, pc::BOTTOM_TEXT);
  pc::outtextxy(box.list.x1 + 5, box.list.y1 + (r + 1) * p, box.items[item]);
}

void drawListRows(const ListBox& box) {
  for (int r = 0; r < box.rows; ++r) drawListRow(box, r);
}

void redrawListItem(const ListBox& box, int item) {
  // The selected item can be out of view, since scrolling by the arrows moves top but not the
  // selection.
  if (item < box.top || item >= box.top + box.rows) return;
  hideMouseCursor();
  drawListRow(box, item - box.top);
  showMouseCursor();
}

void redrawListRows(const ListBox& box) {
  hideMouseCursor();
  drawListRows(box);
  showMouseCursor();
}

void drawUpArrow(const ListBox& box, int pressed) {
  const ListRect& a = box.upArrow;
  drawButtonFrame(a.x1, a.y1, a.x2, a.y2, upArrowLabel, pressed, 1);
}

void drawDownArrow(const ListBox& box, int pressed) {
  const ListRect& a = box.downArrow;
  drawButtonFrame(a.x1, a.y1, a.x2, a.y2, downArrowLabel, pressed, 1);
}

}  // namespace ui
