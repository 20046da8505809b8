/*
 * Draws the whole screen from back to front and creates the two main windows. drawDesktop works
 * out the desktop area, fills it, then draws the menu bar, title bar, status line and windows over
 * it. The text settings are applied before any text is drawn, because drawTitleBar sets no
 * justification of its own.
 */
#include "app/desktop.h"

#include "app/program.h"
#include "pc/bgi.h"
#include "text/textTable.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/menus/menus.h"
#include "ui/windows/windowManager.h"

namespace app {

namespace {

constexpr int frameColour = pc::WHITE;

// A one-pixel checkerboard.
constexpr char checkerboard[8] = {'\xAA', '\x55', '\xAA', '\x55', '\xAA', '\x55', '\xAA', '\x55'};

void solidFill(int slot) { pc::setfillstyle(pc::SOLID_FILL, ui::schemeColour(slot)); }

void solidLines() { pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH); }

// The main windows' descriptors: position in the desktop area, size, and the
// smallest size a resize may leave.
constexpr int chargesX = 5, chargesY = 5;
constexpr int configurationX = 400, configurationY = 400;
constexpr int mainWidth = 600, mainHeight = 300;

}  // namespace

void drawTitleBar() {
  const int h = ui::lineHeight();
  const int maxX = pc::getmaxx();
  const char* title = ui::desktopTitle();
  const int width = pc::textwidth(title);
  solidLines();
  pc::setfillpattern(checkerboard, ui::schemeColour(ui::slot::titlePattern));
  pc::bar(0, 0, maxX, h + 5);
  // Centres the title: with maxX 639 and a title 200 pixels wide, x is 219 and the solid band runs
  // from 214 to 421, a little beyond the text on both sides.
  const int x = (maxX - width) / 2;
  solidFill(ui::slot::titleBand);
  pc::bar(x - 5, 0, x + width + 2, h + 5);
  pc::setcolor(ui::schemeColour(ui::slot::titleText));
  pc::outtextxy(x, h + 3, title);
  pc::setcolor(frameColour);
  pc::rectangle(0, 0, maxX, h + 5);
  pc::setcolor(ui::schemeColour(ui::slot::titleBand));
  pc::line(0, h + 5, maxX, h + 5);
  pc::setcolor(ui::schemeColour(ui::slot::titleText));
  pc::line(0, h + 4, maxX, h + 4);
}

void drawStatusLine() {
  const int h = ui::lineHeight();
  const int maxX = pc::getmaxx(), maxY = pc::getmaxy();
  solidLines();
  solidFill(ui::slot::statusBackground);
  pc::bar(0, maxY - h - 2, maxX, maxY);
  pc::setcolor(frameColour);
  pc::line(0, maxY - h - 3, maxX, maxY - h - 3);
  pc::setcolor(ui::schemeColour(ui::slot::statusText));
  pc::settextjustify(pc::LEFT_TEXT, pc::BOTTOM_TEXT);
  pc::outtextxy(pc::textwidth("X"), maxY, ui::getStatusText());
}

void drawDesktop() {
  const bool flipping = ui::pageFlipping();
  // The page not on show: 1 when page 0 is shown, and 0 when page 1 is.
  const int page = 1 - ui::shownPage();
  if (flipping) pc::setactivepage(page);
  ui::updateDesktopArea();
  // The viewport is set to the full screen, so the coordinates that follow count from the screen's
  // top left corner.
  pc::setviewport(0, 0, pc::getmaxx(), pc::getmaxy(), 1);
  const ui::DesktopArea& area = ui::desktopArea();
  solidFill(ui::slot::desktop);
  pc::bar(area.left, area.top, area.right, area.bottom);
  ui::hideMouseCursor();
  ui::applyTextSettings();
  ui::drawMenuBar();
  drawTitleBar();
  drawStatusLine();
  ui::redrawAllWindows();
  if (flipping) {
    pc::setvisualpage(page);
    // Recorded after the switch, so that the next redraw builds on the other page.
    ui::setShownPage(page);
  } else {
    ui::showMouseCursor();
  }
}

void createMainWindows() {
  Program& program = Program::current();
  ui::WindowSpec charges;
  charges.title = text::text(239);
  charges.x = chargesX;
  charges.y = chargesY;
  // The starting size is also the minimum, so a resize can enlarge the window but not take it
  // below 600 x 300.
  charges.width = charges.minWidth = mainWidth;
  charges.height = charges.minHeight = mainHeight;
  charges.onClick = lineGrid::chargesClick;
  charges.onPaint = lineGrid::chargesPaint;
  program.lineGrid.charges.window = ui::createWindow(charges);

  // Copied from the charges window to share its sizes; a field set there and not replaced below
  // applies to both windows.
  ui::WindowSpec configuration = charges;
  configuration.title = text::text(240);
  configuration.x = configurationX;
  configuration.y = configurationY;
  configuration.onClick = lineGrid::configurationClick;
  configuration.onPaint = lineGrid::configurationPaint;
  program.lineGrid.configuration.window = ui::createWindow(configuration);
}

}  // namespace app
