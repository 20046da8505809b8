#include "pc/bgi.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "ui/dialogs/listBox.h"
#include "ui/dialogs/listBoxDraw.h"
#include "ui/input/input.h"

namespace ui {

namespace {

// Extended keys of the list box.
constexpr int lineUpKey = pc::Keyboard::UP;
constexpr int lineDownKey = pc::Keyboard::DOWN;
constexpr int pageUpKey = pc::Keyboard::PGUP;
constexpr int pageDownKey = pc::Keyboard::PGDN;

// How long a move or a key's button press shows before the next step.
constexpr unsigned stepMilliseconds = 100;

// What one step asked for.
struct ListStep {
  bool first = false;
  bool second = false;
  bool up = false;  // the view, by the arrows or the page keys
  bool down = false;
  bool lineUp = false;  // the selection, by the cursor keys
  bool lineDown = false;
};

void select(ListBox& box, int item) {
  const int old = box.selection;
  box.selection = static_cast<std::uint16_t>(item);
  redrawListItem(box, old);
  redrawListItem(box, item);
}

void readMouse(ListBox& box, ListStep& step) {
  int x = 0, y = 0, buttons = 0;
  pollMouse(x, y, buttons);
  if (buttons == 0) return;
  step.first = pressButton(box.firstButton, x, y) != 0;
  step.second = pressButton(box.secondButton, x, y) != 0;
  if (box.arrows) {
    step.up = box.upArrow.contains(x, y);
    step.down = box.downArrow.contains(x, y);
  }
  // A press on another row selects it; on the selected row, the second
  // press of a double click chooses it. Holding the button while moving
  // over the rows drags the selection along.
  const int p = pc::textheight("X") + 6;
  if (x < box.list.x1 + 2 || x > box.list.x2 - 2) return;
  for (int r = 0; r < box.rows && box.top + r < box.count; ++r) {
    if (y < box.list.y1 + 3 + r * p || y > box.list.y1 + 1 + (r + 1) * p) continue;
    const int item = box.top + r;
    if (item != box.selection) {
      select(box, item);
    } else if (isDoubleClick()) {
      step.first = true;
    }
    return;
  }
}

void readKeyboard(ListBox& box, ListStep& step) {
  if (!keyAvailable()) return;
  const int key = readKey();
  if (key == enterKey) {
    step.first = true;
    flashButton(box.firstButton);
  } else if (key == escapeKey) {
    step.second = true;
    flashButton(box.secondButton);
  } else if (key == 0) {
    const int scan = readKey();
    if (scan == lineUpKey) step.lineUp = true;
    if (scan == lineDownKey) step.lineDown = true;
    if (box.arrows && scan == pageUpKey) step.up = true;
    if (box.arrows && scan == pageDownKey) step.down = true;
  }
}

// The arrows and the page keys move the view by one row; the selection stays.
void scrollView(ListBox& box, const ListStep& step) {
  if (step.up) {
    drawUpArrow(box, 1);
    if (box.top > 0) {
      --box.top;
      redrawListRows(box);
    }
  }
  if (step.down) {
    drawDownArrow(box, 1);
    if (box.rows < box.count && box.top + box.rows < box.count) {
      ++box.top;
      redrawListRows(box);
    }
  }
}

// The cursor keys move the selection, and the view with it at its ends.
void moveSelection(ListBox& box, const ListStep& step) {
  if (step.lineUp && box.selection > 0) {
    if (box.top < box.selection) {
      select(box, box.selection - 1);
    } else {
      --box.top;
      --box.selection;
      redrawListRows(box);
    }
  }
  if (step.lineDown && box.selection + 1 < box.count) {
    if (box.selection < box.top + box.rows - 1) {
      select(box, box.selection + 1);
    } else {
      ++box.top;
      ++box.selection;
      redrawListRows(box);
    }
  }
}

}  // namespace

int pollListBox() {
  ListBox& box = ListBox::current();
  if (!box.open) return listCancelled;
  ListStep step;
  readMouse(box, step);
  readKeyboard(box, step);
  scrollView(box, step);
  moveSelection(box, step);
  // Every move waits, also one that could not move, so that a held arrow
  // scrolls about ten rows a second.
  if (step.up || step.down || step.lineUp || step.lineDown) {
    pc::delay(stepMilliseconds);
    if (step.up) drawUpArrow(box, 0);
    if (step.down) drawDownArrow(box, 0);
  }
  if (step.first) return box.selection;
  if (step.second) return listCancelled;
  return listUndecided;
}

}  // namespace ui
