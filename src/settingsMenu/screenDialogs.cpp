#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pc/bgi.h"
#include "settings/settings.h"
#include "settingsMenu/settingsMenu.h"
#include "settingsMenu/settingsMenuTexts.h"
#include "text/textTable.h"
#include "ui/dialogs/listBox.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/windows/windowManager.h"

namespace settingsMenu {

namespace {

constexpr int modeCount = 2;
// Row r of the mode list stands for VGA mode r + 1: row 0 the 640 x 350 mode
// with two pages, row 1 the 640 x 480 mode with one.
constexpr int firstListedMode = pc::VGAMED;

// Fills rows from consecutive texts; returns the list's width in
// characters: the longest row and one more, so that no name is cut.
int textRows(char (*rows)[ui::listItemSize], int firstText, int count) {
  int width = 0;
  for (int i = 0; i < count; ++i) {
    std::snprintf(rows[i], ui::listItemSize, "%s", text::text(firstText + i));
    width = std::max(width, static_cast<int>(std::strlen(rows[i])) + 1);
  }
  return width;
}

// The full redraw of the desktop after a change of the screen. It leaves the
// mouse pointer hidden in the page-flipping mode, so it is shown again here.
void redrawDesktop() {
  const ui::WindowManager& windows = ui::WindowManager::current();
  if (!windows.fullRedrawHook) return;
  windows.fullRedrawHook();
  if (ui::pageFlipping()) ui::showMouseCursor();
}

// Every created window is laid out again for the screen now in force when it
// is next drawn.
void forgetWindowFrames() {
  ui::WindowRecord* table = ui::windowTable();
  if (!table) return;
  for (int i = 0; i < ui::windowCount(); ++i) {
    table[i].frameLeft = table[i].frameTop = table[i].frameRight = table[i].frameBottom = -1;
  }
}

}  // namespace

void colourModeDialog(int) {
  // A two-colour screen can show only the monochrome scheme, so only that
  // one is offered there.
  const int offered = ui::screenHasColours() ? ui::colourSchemeCount : 1;
  char rows[ui::colourSchemeCount][ui::listItemSize];
  const int width = textRows(rows, textNumber::firstSchemeName, offered);
  const int chosen =
      ui::choiceList(text::text(textNumber::colourListTitle), rows, offered, width, ui::colourMode());
  if (chosen < 0 || chosen == ui::colourMode()) return;
  ui::selectColourScheme(chosen);
  settings::writeSettingsFile();
  redrawDesktop();
}

void graphicsModeDialog(int) {
  const int driver = ui::graphDriver();
  if (driver != pc::VGA) return;
  char rows[modeCount][ui::listItemSize];
  const int width = textRows(rows, textNumber::firstModeName, modeCount);
  const int inUse = pc::getgraphmode() - firstListedMode;
  const int chosen = ui::choiceList(text::text(textNumber::modeListTitle), rows, modeCount, width, inUse);
  if (chosen < 0 || chosen == inUse) return;

  const int mode = chosen + firstListedMode;
  pc::setgraphmode(mode);
  // The new mode shows page 0, and the mouse must reach the whole new screen.
  ui::setGraphDriver(driver, mode);
  ui::setShownPage(0);
  ui::initMouse();
  settings::writeSettingsFile();
  forgetWindowFrames();
  ui::setPageFlipping(ui::hasTwoPages(driver, mode));
  redrawDesktop();
}

}  // namespace settingsMenu
