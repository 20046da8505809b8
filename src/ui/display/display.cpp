/*
 * Holds the shared display state that drawing code reads through small accessors. Most functions
 * just read or write one field of the current Display; a few derive values from the graphics
 * screen. Those results are stored, not recomputed on reading, so a mode change leaves them stale
 * until the functions run again. applyTextSettings must come before updateDesktopArea, which
 * builds on the measured line height.
 */
#include "ui/display/display.h"

#include "pc/bgi.h"
#include "pc/graphics.h"
#include "pc/machine.h"

namespace ui {

namespace {

Display& state() { return Display::current(); }
const DisplayState& reading() { return Display::current(); }

}  // namespace

namespace {

// The largest colour number of a screen that shows every colour of the
// schemes.
constexpr int sixteenColours = 15;

}  // namespace

bool screenHasColours() {
  // Tested first, so that getmaxcolor is asked only while a graphics mode is active.
  if (!pc::Machine::hasCurrent() || !pc::gfx().active()) return true;
  return pc::getmaxcolor() >= sixteenColours;
}

void selectColourScheme(int k) {
  Display& d = state();
  if (k < 0 || k >= colourSchemeCount) return;
  // With k = 2 on a two-colour screen, chosenColourMode becomes 2 while colourMode and the copied
  // scheme stay at 0.
  const int inUse = screenHasColours() ? k : monochromeScheme;
  d.chosenColourMode = k;
  d.colourMode = inUse;
  d.scheme = colourSchemes[inUse];
}

int colourMode() { return reading().colourMode; }
int chosenColourMode() { return reading().chosenColourMode; }

int schemeColour(int slot) {
  if (slot < 0 || slot >= colourSlotCount) return 0;
  return reading().scheme[slot];
}

void applyTextSettings() {
  pc::settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 1);
  pc::settextjustify(pc::LEFT_TEXT, pc::BOTTOM_TEXT);
  state().lineHeight = pc::textheight("X");
}

int lineHeight() { return reading().lineHeight; }

void updateDesktopArea() {
  Display& d = state();
  d.maxX = pc::getmaxx();
  d.maxY = pc::getmaxy();
  d.desktop.left = 0;
  // With a line height of 8 and maxY 349, the area runs from y = 27 to y = 337.
  d.desktop.top = 2 * d.lineHeight + 11;
  d.desktop.right = d.maxX;
  d.desktop.bottom = d.maxY - d.lineHeight - 4;
}

const DesktopArea& desktopArea() { return reading().desktop; }
int screenMaxX() { return reading().maxX; }
int screenMaxY() { return reading().maxY; }

void setGraphDriver(int driver, int mode) {
  Display& d = state();
  d.graphDriver = driver;
  d.graphMode = mode;
}

int graphDriver() { return reading().graphDriver; }
int graphMode() { return reading().graphMode; }

bool hasTwoPages(int driver, int mode) {
  switch (driver) {
    case pc::VGA:
      return mode == pc::VGALO || mode == pc::VGAMED;
    case pc::EGA:
    case pc::HERCMONO:
      return true;
    default:
      return false;
  }
}

// Asks the graphics library for the live driver and mode; the pair stored by setGraphDriver plays
// no part.
void updatePageFlipping() { setPageFlipping(hasTwoPages(pc::gfx().getdriver(), pc::getgraphmode())); }

bool pageFlipping() { return reading().pageFlipping; }

void setPageFlipping(bool on) { state().pageFlipping = on; }

int shownPage() { return reading().shownPage; }

void setShownPage(int page) { state().shownPage = page; }

void setStatusText(const char* text) { state().statusText = text; }

const char* getStatusText() { return reading().statusText; }

void setDesktopTitle(const char* text) { state().desktopTitle = text; }

const char* desktopTitle() { return reading().desktopTitle; }

}  // namespace ui
