#include "app/mainLoop.h"

#include "app/desktop.h"
#include "app/program.h"
#include "app/programMenus.h"
#include "help/help.h"
#include "pc/keyboard.h"
#include "ui/dialogs/dialogs.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/interaction/windowInteraction.h"
#include "ui/menus/menus.h"
#include "ui/windows/popupArea.h"
#include "ui/windows/screenDump.h"

namespace app {

namespace {

// The extended code passed on with an ordinary key.
constexpr int noExtendedCode = 255;
// Shown once at start when the language file brings no help topic; a fixed
// text, as there is no text of the table to take it from.
constexpr const char* noHelpMessage = "No #HELP information";

// One key: the screen dump key works even under a pop-up area, which
// otherwise consumes what is typed, except the exit key, which waits.
void handleKey() {
  const int c = ui::readKey();
  const int e = c == 0 ? ui::readKey() : noExtendedCode;
  if (e == pc::Keyboard::ALT_KEYPAD_ENTER) ui::screenDump();
  if (!ui::popupOpen()) {
    ui::menuKeyboard(c, e);
  } else if (c == 0 && e == pc::Keyboard::ALT_F10) {
    Program::current().exitPending = true;
  }
}

}  // namespace

void runMainLoop() {
  appendExitEntry();
  helpWindow::buildHelpMenu();
  drawDesktop();
  // The full redraw of the page-flipping mode leaves the pointer hidden.
  if (ui::pageFlipping()) ui::showMouseCursor();
  if (helpWindow::noHelpTopics()) ui::messageBox(noHelpMessage);
  bool& exitPending = Program::current().exitPending;
  for (;;) {
    if (ui::keyAvailable()) handleKey();
    if (exitPending && !ui::popupOpen()) {
      exitPending = false;
      ui::menuKeyboard(0, pc::Keyboard::ALT_F10);
    }
    int x = 0, y = 0, buttons = 0;
    ui::pollMouse(x, y, buttons);
    if (buttons != 0 && !ui::popupOpen()) {
      ui::menuMouse();
      ui::dispatchWindowMouse();
    }
  }
}

}  // namespace app
