#include "app/graphicsStart.h"

#include "app/program.h"
#include "app/startupFailure.h"
#include "help/help.h"
#include "pc/bgi.h"
#include "pc/dos.h"
#include "settings/settings.h"
#include "settingsMenu/consoleSettings.h"
#include "settingsMenu/settingsMenu.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/interaction/windowInteraction.h"
#include "ui/menus/menus.h"
#include "ui/windows/saveUnder.h"
#include "ui/windows/windowManager.h"

namespace app {

namespace {

// A driver whose largest colour number reaches this has the 16 colours the
// colour schemes need; anything less gets the monochrome scheme.
constexpr int sixteenColours = 15;
constexpr int colourScheme = 1;

void takeTables() {
  if (!ui::allocWindowTables()) memoryFailure();
  if (!ui::allocMenuTable()) memoryFailure();
  if (!ui::initSaveUnder()) memoryFailure();
}

void registerLinkedIn() {
  if (pc::registerbgidriver(pc::LinkedDriver::egaVga) < 0 ||
      pc::registerbgidriver(pc::LinkedDriver::hercules) < 0 ||
      pc::registerbgifont(pc::LinkedFont::small) < 0) {
    graphicsFailure(pc::graphresult());
  }
}

}  // namespace

void startGraphics() {
  takeTables();
  registerLinkedIn();
  pc::ignoreBreak();

  int driver = pc::DETECT, mode = 0;
  pc::initgraph(&driver, &mode);
  if (const int result = pc::graphresult(); result != pc::grOk) graphicsFailure(result);
  if (driver == pc::VGA) pc::setgraphmode(pc::VGAMED);
  ui::setGraphDriver(driver, pc::getgraphmode());
  ui::updateDesktopArea();

  ui::selectColourScheme(pc::getmaxcolor() >= sixteenColours ? colourScheme : ui::monochromeScheme);
  settingsMenu::readSettingsFiles(driver);
  // A two-colour screen draws with the monochrome scheme and keeps the
  // stored choice for a colour screen.
  ui::selectColourScheme(ui::chosenColourMode());
  ui::setGraphDriver(driver, pc::getgraphmode());
  ui::updateDesktopArea();

  pc::setfillstyle(pc::SOLID_FILL, ui::schemeColour(ui::slot::desktop));
  pc::bar(0, 0, pc::getmaxx(), pc::getmaxy());
  ui::initMouse();
  ui::releaseAllButtons();
  ui::applyTextSettings();
  settingsMenu::buildSettingsMenu(driver);
  ui::buildWindowMenu();
  helpWindow::createHelpWindow();
  ui::updatePageFlipping();
}

}  // namespace app
