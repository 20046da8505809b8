#include <algorithm>
#include <cstring>

#include "text/textTable.h"
#include "ui/dialogs/dialogTexts.h"
#include "ui/dialogs/listBox.h"

// The two list dialogs the program's settings use: the choice list with OK
// and Cancel, and the edit list, which its caller shows again after each
// choice.

namespace ui {

namespace {

// Runs one list dialog to its end. Pre: the box is current and closed.
int runList(ListBox& box, const char* title, const char (*items)[listItemSize], int count, int width,
            int initial) {
  setListItems(items, count, initial);
  openListBox(title, width, 0);
  int result = listUndecided;
  while ((result = pollListBox()) == listUndecided) {
  }
  closeListBox();
  box.editHints = false;
  return result;
}

}  // namespace

int choiceList(const char* title, const char (*items)[listItemSize], int count, int width, int initial) {
  ListBox& box = ListBox::current();
  if (box.open) return listCancelled;
  box.firstLabel = text::text(dialogText::ok);
  box.secondLabel = text::text(dialogText::cancel);
  // The list is widened so that the title fits above it.
  const int labels = static_cast<int>(std::max(std::strlen(box.firstLabel), std::strlen(box.secondLabel)));
  const int titleLength = static_cast<int>(std::strlen(title));
  if (width + labels + 2 < titleLength) width = titleLength - labels - 2;
  box.editHints = false;
  return runList(box, title, items, count, width, initial);
}

int editList(const char* title, const char (*items)[listItemSize], int count, int width, int initial) {
  ListBox& box = ListBox::current();
  if (box.open) return listCancelled;
  box.firstLabel = text::text(dialogText::change);
  box.secondLabel = text::text(dialogText::done);
  box.editHints = true;
  return runList(box, title, items, count, width, initial);
}

}  // namespace ui
