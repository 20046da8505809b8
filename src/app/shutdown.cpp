#include "app/shutdown.h"

#include "app/program.h"
#include "monitor/monitorMessage.h"
#include "pc/bgi.h"
#include "pc/dos.h"
#include "settings/settings.h"
#include "text/textTable.h"
#include "ui/input/input.h"
#include "ui/windows/saveUnder.h"
#include "ui/windows/windowManager.h"

namespace app {

namespace {
constexpr int firstUsageLine = 220;
constexpr int lastUsageLine = 239;
constexpr int usageExitCode = 1;
constexpr int normalExitCode = 0;
}  // namespace

void releaseScreen() {
  Program& program = Program::current();
  if (program.hooks.freeMenuTable) program.hooks.freeMenuTable();
  ui::freeWindowTables();
  ui::freeSaveUnder();
  pc::closegraph();
}

void shutdownScreen() {
  settings::writeSettingsFiles();
  releaseScreen();
}

void usageExit() {
  releaseScreen();
  for (int n = firstUsageLine; n <= lastUsageLine; ++n) {
    pc::writeStderr(text::help(n));
    pc::writeStderr("\n");
  }
  pc::exitProcess(usageExitCode);
}

void exitRoutine() {
  Program& program = Program::current();
  // The tick handler must not start a transfer or draw while the program
  // winds down; it is put back only when the user stays.
  const ui::TickHandler tickHandler = ui::tickHandler();
  ui::setTickHandler(nullptr);
  if (program.image.modified) {
    const int leave = program.hooks.confirmExit ? program.hooks.confirmExit() : 1;
    if (!leave) {
      ui::setTickHandler(tickHandler);
      return;
    }
  }
  if (program.hooks.writeDefaultsFile) program.hooks.writeDefaultsFile();
  if (program.configurationWindow >= 0) ui::closeWindow(program.configurationWindow);
  if (program.chargesWindow >= 0) ui::closeWindow(program.chargesWindow);
  monitor::sendClosingMessage();
  serial::linkClose();
  shutdownScreen();
  pc::exitProcess(normalExitCode);
}

}  // namespace app
