#include "app/shutdown.h"

#include <string>

#include "app/program.h"
#include "charges/charges.h"
#include "monitor/monitorMessage.h"
#include "pc/bgi.h"
#include "pc/dos.h"
#include "pc/fatalExit.h"
#include "settings/settings.h"
#include "settingsMenu/consoleSettings.h"
#include "support/exitCodes.h"
#include "text/textTable.h"
#include "ui/input/input.h"
#include "ui/menus/menus.h"
#include "ui/windows/saveUnder.h"
#include "ui/windows/windowManager.h"

namespace app {

namespace {
constexpr int firstUsageLine = 220;
constexpr int lastUsageLine = 239;
}  // namespace

void releaseScreen() {
  ui::freeMenuTable();
  ui::freeWindowTables();
  ui::freeSaveUnder();
  pc::closegraph();
}

void shutdownScreen() {
  settingsMenu::writeSettingsFiles();
  releaseScreen();
}

void usageExit() {
  releaseScreen();
  std::string message;
  for (int n = firstUsageLine; n <= lastUsageLine; ++n) {
    message += text::help(n);
    message += '\n';
  }
  pc::fatalExit(message, exitCode::console::usage);
}

namespace {

// The way out shared by the exit entry and an end asked for from outside:
// defaults file, windows closed, closing message, link closed, screen shut
// down with the settings files written.
[[noreturn]] void leave() {
  Program& program = Program::current();
  charges::writeDefaultsFile();
  if (program.lineGrid.configuration.window >= 0) ui::closeWindow(program.lineGrid.configuration.window);
  if (program.lineGrid.charges.window >= 0) ui::closeWindow(program.lineGrid.charges.window);
  monitor::sendClosingMessage();
  serial::linkClose();
  shutdownScreen();
  pc::exitProcess(exitCode::console::normal);
}

}  // namespace

void exitRoutine() {
  Program& program = Program::current();
  // The tick handler must not start a transfer or draw while the program
  // winds down; it runs again only when the user stays.
  session::Session& session = program.session;
  const bool tickWasBusy = session.tickBusy;
  session.tickBusy = true;
  if (program.image.modified) {
    const int leaveAnyway = program.confirmExit ? program.confirmExit() : 1;
    if (!leaveAnyway) {
      session.tickBusy = tickWasBusy;
      return;
    }
  }
  leave();
}

void leaveWithoutQuestion() {
  Program::current().session.tickBusy = true;
  leave();
}

}  // namespace app
