#pragma once

#include <array>
#include <cstdint>

#include "support/currentObject.h"
#include "ui/dialogs/dialogFrame.h"

// The list box: the program's one way of letting the user pick an item from a
// list. Choice lists, edit lists and the file selector are all drawn by it.
// There is exactly one list box, and only one list dialog can be open at a
// time.
//
// The program owns one ListBox for the whole run; constructing it (or
// makeCurrent) makes it the current one, and the free functions below work on
// the current one. Pre for all of them: a ListBox exists.

namespace ui {

// The table holds at most this many items of listItemSize bytes each, that
// is at most 79 characters and the terminator.
constexpr int listCapacity = 80;
constexpr int listItemSize = 80;

// What pollListBox gives besides a chosen index.
constexpr int listCancelled = -1;
constexpr int listUndecided = -2;

// The visible row counts a list box may have, besides one row per item.
constexpr int listShortRows = 3;
constexpr int listNarrowScreenRows = 5;
constexpr int listTallRows = 8;

// The longest full path the file selector gives.
constexpr int chosenFileLimit = 255;

// A rectangle in absolute screen pixels, both corners included.
struct ListRect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// A fresh, closed list box without items, made current.
class ListBox : public support::CurrentObject<ListBox> {
 public:
  static constexpr const char* currentName = "the list box";

  // Invariant: every item is terminated within its bytes.
  char items[listCapacity][listItemSize] = {};
  std::uint16_t count = 0;
  // The first visible item, the selected item and the visible rows.
  std::uint16_t top = 0;
  std::uint16_t selection = 0;
  std::uint16_t rows = 0;
  bool arrows = false;

  // Labels of the first and second button, set before openListBox; null
  // stands for OK (TEXT 225) and Cancel (TEXT 228). Not copied.
  const char* firstLabel = nullptr;
  const char* secondLabel = nullptr;
  int firstButton = -1;
  int secondButton = -1;

  // The box with the status text shown before it opened, the list frame and
  // the scroll arrows.
  DialogFrame frame;
  ListRect list;
  ListRect upArrow;
  ListRect downArrow;

  // The edit list's status hints are in use.
  bool editHints = false;
  bool open = false;
  // The status hint while the box is open; the status line points into it.
  std::array<char, 320> hint{};
  // The file selector's result, kept until its next call.
  std::array<char, chosenFileLimit + 1> chosenFile{};
};

// Copies `count` items (at most listCapacity, each its first 79 characters)
// into the table and selects `initial`; when that is the eighth item or a
// later one, the view starts so that it shows on the last of eight rows.
void setListItems(const char (*items)[listItemSize], int count, int initial);
// Opens the list box over the screen: a centred pop-up area with the title,
// the list `width` characters wide, the scroll arrows when they are needed
// (always when `forceArrows`), the two buttons and the status hint.
void openListBox(const char* title, int width, int forceArrows);
// One step of the list box's loop: reads the mouse and one key and acts on
// them. Returns the selected index when the first button was chosen (also by
// Enter or a double click on the selected row), listCancelled for the second
// button or Escape, and listUndecided otherwise.
int pollListBox();
// Closes the list box, putting back the screen and the status line, and
// frees its two buttons.
void closeListBox();

// Lets the user choose one of `count` items with OK (TEXT 225) and Cancel
// (TEXT 228); the list is widened for a long title. Returns the chosen index,
// or -1 when cancelled.
int choiceList(const char* title, const char (*items)[listItemSize], int count, int width, int initial);
// The same with the buttons TEXT 229 and TEXT 230, the edit list's hints and
// the width as given. Callers show it again after each choice until the user
// leaves it.
int editList(const char* title, const char (*items)[listItemSize], int count, int width, int initial);

}  // namespace ui
