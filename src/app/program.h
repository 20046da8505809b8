#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/consoleScreen.h"
#include "app/countersLedger.h"
#include "app/fileMenu.h"
#include "charges/charges.h"
#include "chargesMenu/chargesMenu.h"
#include "config/exchangeImage.h"
#include "configMenu/configMenu.h"
#include "help/help.h"
#include "lineGrid/lineGrid.h"
#include "link/link.h"
#include "link/portTable.h"
#include "session/session.h"
#include "settings/settings.h"
#include "settingsMenu/consoleSettings.h"
#include "support/currentObject.h"
#include "text/textTable.h"
#include "ui/toolkit/toolkit.h"

namespace app {

// The running program: one object owning every subsystem's state, each made
// current while the program lives. Records hold plain function pointers; those
// reach their subsystem through Program::current(). The program is the host
// of its toolkit: it draws the desktop and runs the session's tick.
class Program : public ui::ToolkitHost, public support::CurrentObject<Program> {
 public:
  static constexpr const char* currentName = "the program";

  Program();

  // Starts up and runs on the current machine until the exit routine or a
  // fatal failure ends the process. Never returns.
  [[noreturn]] void run(int argc, char** argv);

  void drawDesktop() override;
  void drawStatusLine() override;
  void backgroundTick() override;

  text::TextTable texts;
  config::ExchangeImage image;
  serial::Link link;
  settings::Settings settings;
  settingsMenu::ConsoleSettingsScreen settingsScreen;
  ui::Toolkit toolkit{*this};
  // The exchange session and the subsystems that show and edit what it
  // brings; the session shows itself through the console's screen.
  session::Session session{image, link};
  ConsoleScreen screen;
  // Keeps the session's counters readings in the ledger.
  CountersLedger countersLedger;
  configMenu::ConfigMenu configMenu;
  lineGrid::LineGrid lineGrid;
  charges::Charges charges;
  charges::ChargesMenu chargesMenu;
  FileMenu fileMenu;
  helpWindow::Help help;

  // The program file's path in DOS form; the base of every file the program
  // keeps beside itself.
  std::string programPath;
  // The name buffer of programFileName and dataFilePath.
  std::string fileNameBuffer;

  // The handler slots, filled once at start-up.
  void (*exitHandler)() = nullptr;

  // The exit key pressed under a pop-up area: the window's close button types
  // it, and a user who closes the window during a long transfer must not see
  // the wish lost. The main loop runs it once the area has closed.
  bool exitPending = false;

  // Asks whether to leave although the configuration was modified; 1 for
  // yes. The program asks with confirmBox and TEXT 234; tests may answer
  // instead.
  int (*confirmExit)() = nullptr;
};

// The program's entry: runs a new Program.
[[noreturn]] void runProgram(int argc, char** argv);

}  // namespace app
