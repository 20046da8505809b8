#include <cstring>

#include "pc/bgi.h"
#include "ui/display/display.h"
#include "ui/menus/menuAccess.h"
#include "ui/windows/saveUnder.h"

namespace ui {

namespace {

using menuAccess::item;

// The bar's lower edge line and the entries' greying differ in the
// monochrome scheme.
bool monochrome() { return colourMode() == monochromeScheme; }

void solidFill(int slotNumber) { pc::setfillstyle(pc::SOLID_FILL, schemeColour(slotNumber)); }

void solidLines() { pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH); }

void leftBottom() { pc::settextjustify(pc::LEFT_TEXT, pc::BOTTOM_TEXT); }

// The pixel offset of text[index] from the text's left end: the widths of the
// preceding characters, each measured alone.
int offsetOf(const char* text, int index) {
  int offset = 0;
  for (int i = 0; i < index; ++i) {
    const char one[2] = {text[i], '\0'};
    offset += pc::textwidth(one);
  }
  return offset;
}

// Marks the character text[index] of a text written at (x, baseline) in the
// hot-key colour: underlined in the monochrome scheme, else the letter again.
// The underline sits one pixel below where the letter's own bottom is.
void markHotLetter(int x, int bottom, const char* text, int index) {
  pc::setcolor(schemeColour(slot::menuHotKey));
  const int at = x + offsetOf(text, index);
  if (monochrome()) {
    pc::outtextxy(at, bottom + 1, "_");
  } else {
    const char one[2] = {text[index], '\0'};
    pc::outtextxy(at, bottom, one);
  }
}

int firstCapital(const char* text) {
  for (int i = 0; text[i]; ++i) {
    if (text[i] >= 'A' && text[i] <= 'Z') return i;
  }
  return -1;
}

int firstEqual(const char* text, std::uint8_t letter) {
  for (int i = 0; text[i]; ++i) {
    if (static_cast<std::uint8_t>(text[i]) == letter) return i;
  }
  return -1;
}

}  // namespace

void drawMenuBar() {
  Menus& m = Menus::current();
  layoutMenus();
  const int lh = lineHeight();
  const int maxX = pc::getmaxx();
  solidLines();
  solidFill(slot::menuBackground);
  pc::bar(0, lh + 6, maxX, monochrome() ? 2 * lh + 10 : 2 * lh + 9);
  pc::setcolor(monochrome() ? pc::BLACK : pc::WHITE);
  pc::line(0, 2 * lh + 10, maxX, 2 * lh + 10);
  leftBottom();
  if (!m.table) return;
  for (int t = m.firstTitle; t >= 0; t = item(t).nextTitle) drawMenuTitle(t, 0);
}

void drawMenuTitle(int t, int highlighted) {
  const MenuItem& title = item(t);
  const int lh = lineHeight();
  solidFill(highlighted ? slot::menuText : slot::menuBackground);
  pc::bar(title.x - 4, title.baseline - lh - 3, title.x + title.width + 2, title.baseline);
  pc::setcolor(schemeColour(highlighted ? slot::menuBackground : slot::menuText));
  leftBottom();
  pc::outtextxy(title.x, title.baseline - 1, title.text);
  if (highlighted) return;
  const int capital = firstCapital(title.text);
  if (capital >= 0) markHotLetter(title.x, title.baseline - 1, title.text, capital);
}

void openPullDown(int t) {
  Menus& m = menuAccess::state();
  const MenuItem& title = item(t);
  const MenuItem& first = item(title.firstCommand);
  m.pullLeft = first.x - 10;
  m.pullTop = title.baseline + 2;
  m.pullRight = first.width + m.pullLeft + 20;
  m.pullBottom = title.pullDownBottom + 5;
  leftBottom();
  saveUnder(m.pullLeft, m.pullTop, m.pullRight, m.pullBottom);
  solidLines();
  solidFill(slot::menuBackground);
  pc::bar(m.pullLeft, m.pullTop, m.pullRight, m.pullBottom);
  pc::setcolor(schemeColour(slot::menuText));
  pc::rectangle(m.pullLeft + 1, m.pullTop + 1, m.pullRight - 1, m.pullBottom - 1);
  for (int e = title.firstCommand; e >= 0; e = item(e).nextCommand) menuAccess::drawEntry(e, false);
}

void closePullDown() {
  const Menus& m = menuAccess::state();
  restoreUnder(m.pullLeft, m.pullTop, m.pullBottom);
}

void drawMenuCommand(int e, int highlighted, int enabled) {
  const Menus& m = menuAccess::state();
  const MenuItem& entry = item(e);
  const int lh = lineHeight();
  const int left = m.pullLeft, right = m.pullRight;
  solidLines();
  if (entry.isSeparator()) {
    pc::setcolor(schemeColour(slot::menuText));
    pc::line(left + 2, entry.baseline, right - 2, entry.baseline);
    return;
  }
  solidFill(highlighted ? slot::menuText : slot::menuBackground);
  pc::bar(left + 2, entry.baseline - lh - 4, right - 2, entry.baseline + 1);
  int colour = slot::menuText;
  if (highlighted) {
    colour = slot::menuBackground;
  } else if (!enabled && !monochrome()) {
    colour = slot::disabledMenuText;
  }
  pc::setcolor(schemeColour(colour));
  leftBottom();
  pc::outtextxy(entry.x, entry.baseline, entry.text);
  if (enabled && !highlighted) {
    const int letter = firstEqual(entry.text, entry.hotLetter);
    if (letter >= 0) markHotLetter(entry.x, entry.baseline, entry.text, letter);
  }
  if (!enabled && monochrome()) {
    // Every other pixel of every row in the background colour, shifted by
    // one on odd rows, greys the entry out.
    pc::setcolor(schemeColour(slot::menuBackground));
    pc::setlinestyle(pc::DOTTED_LINE, 0, pc::NORM_WIDTH);
    for (int y = entry.baseline - lh - 3; y <= entry.baseline; ++y) {
      if (y % 2 == 0) {
        pc::line(left + 2, y, right - 2, y);
      } else {
        pc::line(left + 3, y, right - 3, y);
      }
    }
    solidLines();
  }
}

}  // namespace ui
