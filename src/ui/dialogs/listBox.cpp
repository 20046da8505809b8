#include "ui/dialogs/listBox.h"

#include <algorithm>
#include <cstring>

#include "pc/bgi.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogTexts.h"
#include "ui/dialogs/listBoxDraw.h"
#include "ui/display/display.h"
#include "ui/input/input.h"

namespace ui {

namespace {

// The status hints: five texts joined by the up and down arrow characters
// when the scroll arrows are shown, three without them.
constexpr int choiceHintWithArrows = 423;
constexpr int choiceHintWithoutArrows = 428;
constexpr int editHintWithArrows = 406;
constexpr int editHintWithoutArrows = 411;
constexpr char upArrowCharacter = 24;
constexpr char downArrowCharacter = 25;

// A screen this narrow or narrower shows five rows.
constexpr int narrowScreenMaxX = 200;

void composeHint(ListBox& box) {
  const int first = box.editHints ? (box.arrows ? editHintWithArrows : editHintWithoutArrows)
                                  : (box.arrows ? choiceHintWithArrows : choiceHintWithoutArrows);
  const int texts = box.arrows ? 5 : 3;
  std::size_t used = 0;
  auto append = [&](const char* piece, std::size_t length) {
    length = std::min(length, box.hint.size() - 1 - used);
    std::memcpy(box.hint.data() + used, piece, length);
    used += length;
  };
  for (int i = 0; i < texts; ++i) {
    const char* piece = text::text(first + i);
    append(piece, std::strlen(piece));
    if (i + 1 < texts) {
      const char arrow = i % 2 == 0 ? upArrowCharacter : downArrowCharacter;
      append(&arrow, 1);
    }
  }
  box.hint[used] = '\0';
}

void chooseRowsAndArrows(ListBox& box, bool force) {
  if (force) {
    box.rows = listTallRows;
    box.arrows = true;
  } else if (pc::getmaxx() <= narrowScreenMaxX) {
    box.rows = listNarrowScreenRows;
    box.arrows = box.count > listNarrowScreenRows;
  } else if (box.count <= listShortRows) {
    box.rows = listShortRows;  // the rows past the items stay blank
    box.arrows = false;
  } else if (box.count > listTallRows) {
    box.rows = listTallRows;
    box.arrows = true;
  } else {
    box.rows = box.count;
    box.arrows = false;
  }
}

// The sunken list frame and, with arrows, the scroll bar beside it.
void drawListFrame(const ListBox& box) {
  const ListRect& l = box.list;
  pc::setcolor(schemeColour(slot::dialogText));
  pc::rectangle(l.x1, l.y1, l.x2, l.y2);
  pc::line(l.x1, l.y1 + 1, l.x2, l.y1 + 1);
  pc::line(l.x1 - 1, l.y1, l.x1 - 1, l.y2);
  pc::line(l.x1 - 2, l.y1, l.x1 - 2, l.y2);
  if (!box.arrows) return;
  const int middle = (box.upArrow.x1 + box.upArrow.x2) / 2;
  pc::setcolor(schemeColour(slot::buttonLabel));
  pc::line(middle, box.upArrow.y2, middle, box.downArrow.y1);
  pc::line(middle + 1, box.upArrow.y2, middle + 1, box.downArrow.y1);
  // The cursor is hidden here; the arrows' own drawing hides and shows it,
  // so it is shown around them to keep the pairs matched.
  showMouseCursor();
  drawUpArrow(box, 0);
  drawDownArrow(box, 0);
  hideMouseCursor();
}

}  // namespace

void setListItems(const char (*items)[listItemSize], int count, int initial) {
  ListBox& box = ListBox::current();
  count = std::clamp(count, 0, listCapacity);
  // The file selector hands over the box's own table.
  if (items != box.items) {
    for (int i = 0; i < count; ++i) {
      std::strncpy(box.items[i], items[i], listItemSize - 1);
      box.items[i][listItemSize - 1] = '\0';
    }
  }
  box.count = static_cast<std::uint16_t>(count);
  box.selection = static_cast<std::uint16_t>(std::clamp(initial, 0, std::max(count - 1, 0)));
  box.top = 0;
  // A later item is shown on the last of eight rows.
  if (box.selection >= listTallRows) box.top = static_cast<std::uint16_t>(box.selection - (listTallRows - 1));
}

void openListBox(const char* title, int width, int forceArrows) {
  ListBox& box = ListBox::current();
  if (box.open) return;
  if (!box.firstLabel) box.firstLabel = text::text(dialogText::ok);
  if (!box.secondLabel) box.secondLabel = text::text(dialogText::cancel);
  chooseRowsAndArrows(box, forceArrows != 0);
  composeHint(box);

  const int tw = pc::textwidth("X");
  const int th = pc::textheight("X");
  const int w = width * tw + pc::textwidth(box.secondLabel) + (box.arrows ? 100 : 90);
  const int h = box.rows * th + (box.rows == listTallRows ? 100 : 85);
  box.frame = openDialogFrame(w, h, box.hint.data());
  box.open = true;

  ListRect& l = box.list;
  l.x1 = box.frame.x1 + 15;
  l.y1 = box.frame.y1 + 27;
  l.x2 = l.x1 + width * tw + 10;
  l.y2 = l.y1 + (th + 4) * box.rows + 20;
  box.upArrow = {l.x2 + 5, l.y1, l.x2 + 20, l.y1 + 12};
  box.downArrow = {l.x2 + 5, l.y2 - 14, l.x2 + 20, l.y2 - 2};
  drawListFrame(box);

  pc::setcolor(schemeColour(slot::dialogText));
  pc::settextjustify(pc::LEFT_TEXT, pc::BOTTOM_TEXT);
  pc::outtextxy(l.x1 + 2, box.frame.y1 + 20, title);
  drawListRows(box);
  showMouseCursor();

  const int bw = pc::textwidth(box.secondLabel) + 20;
  const int bx = box.frame.x2 - bw - 20;
  box.firstButton = createButton(bx, l.y1, bw, box.firstLabel, 0);
  box.secondButton = createButton(bx, l.y1 + 30, bw, box.secondLabel, 0);
}

void closeListBox() {
  ListBox& box = ListBox::current();
  if (!box.open) return;
  closeDialogFrame(box.frame);
  // Inside another dialog the pop-up area keeps the slots; free this box's.
  releaseButton(box.firstButton);
  releaseButton(box.secondButton);
  box.firstButton = box.secondButton = -1;
  box.open = false;
}

}  // namespace ui
