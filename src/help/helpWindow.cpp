#include "help/help.h"
#include "pc/bgi.h"
#include "text/textTable.h"
#include "ui/display/display.h"
#include "ui/windows/windowManager.h"

namespace helpWindow {

namespace {

constexpr int helpTitleText = 54;

// Colours of the page: text, emphasis (colour schemes only) and paper.
constexpr int textColour = 0;
constexpr int emphasisColour = 4;
constexpr int paperColour = 15;
// The page's margins: the first character's x, and the room kept over the
// width for the characters of a line.
constexpr int leftMargin = 4;
constexpr int widthMargin = 8;
// Each display line stands this much higher than its line's bottom.
constexpr int lineRaise = 3;

// The first HELP entry whose first character is "-", or -1.
int generalPageEntry() {
  for (int n = firstHelpEntry; n <= lastHelpEntry; ++n) {
    if (text::help(n)[0] == generalMark) return n;
  }
  return -1;
}

}  // namespace

void createHelpWindow() {
  Help& help = Help::current();
  ui::WindowSpec spec;
  spec.title = text::text(helpTitleText);
  spec.open = 0;
  spec.x = 50;
  spec.y = 10;
  spec.width = 500;
  spec.height = 170;
  spec.minWidth = 300;
  spec.minHeight = 120;
  spec.onPaint = paintHelpWindow;
  help.window = ui::createWindow(spec);
  // Without a general page the window starts empty.
  loadHelpPage(help.page, generalPageEntry());
}

// Bold and emphasis start off with each paint and carry from one display line
// to the next, so a mark switched on in one line holds until it is switched
// off in a later one.
void paintHelpWindow(int, int width, int height, int full) {
  HelpPage& page = Help::current().page;
  if (page.newText) {
    pc::setfillstyle(pc::SOLID_FILL, paperColour);
    pc::bar(0, 0, width, height);
  }
  pc::settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 1);
  const int charWidth = pc::textwidth("X");
  const int charHeight = pc::textheight("X");
  if (full || page.newText) {
    page.linesPerWindow = height / charHeight;
    page.charactersPerLine = (width - widthMargin) / charWidth;
    wrapHelpText(page, page.charactersPerLine);
  }
  pc::settextjustify(pc::LEFT_TEXT, pc::TOP_TEXT);
  pc::setcolor(textColour);
  const bool colours = ui::colourMode() != ui::monochromeScheme;
  bool bold = false;
  bool emphasis = false;
  char glyph[2] = {0, 0};
  for (int r = page.firstLine; r < page.lineCount && r < page.linesPerWindow; ++r) {
    const int y = charHeight * (r + 1) - lineRaise;
    int x = leftMargin;
    for (int pos = page.lines[r].start; pos < page.lines[r].end; ++pos) {
      const char c = page.text[pos];
      if (c == boldMark) {
        bold = !bold;
      } else if (c == emphasisMark) {
        emphasis = !emphasis;
        pc::setcolor(emphasis && colours ? emphasisColour : textColour);
      } else {
        glyph[0] = c;
        pc::outtextxy(x, y, glyph);
        if (bold) pc::outtextxy(x + 1, y, glyph);
        x += charWidth;
      }
    }
  }
  ui::applyTextSettings();
  page.newText = false;
}

}  // namespace helpWindow
