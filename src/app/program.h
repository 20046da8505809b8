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
#include "text/textTable.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/listBox.h"
#include "ui/dialogs/settingsForm.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/interaction/windowInteraction.h"
#include "ui/menus/menus.h"
#include "ui/windows/saveUnder.h"
#include "ui/windows/windowManager.h"

namespace app {

// The running program: one object owning every subsystem's state, each made
// current while the program lives. Records hold plain function pointers; those
// reach their subsystem through Program::current().
class Program {
 public:
  Program();
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Starts up and runs on the current machine until the exit routine or a
  // fatal failure ends the process. Never returns.
  [[noreturn]] void run(int argc, char** argv);

  // Pre: a program exists.
  static Program& current();
  static bool hasCurrent();

  text::TextTable texts;
  config::ExchangeImage image;
  serial::Link link;
  ui::Display display;
  ui::Input input;
  ui::WindowManager windows;
  ui::SaveUnder saveUnder;
  settings::Settings settings;
  settingsMenu::ConsoleSettingsScreen settingsScreen;
  // After the window manager: the menus fill its menuActiveHook when they
  // are made current.
  ui::Menus menus;
  ui::WindowInteraction interaction;
  ui::Dialogs dialogs;
  ui::ListBox listBox;
  ui::SettingsForm settingsForm;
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

  // Asks whether to leave although the configuration was modified; 1 for
  // yes. The program asks with confirmBox and TEXT 234; tests may answer
  // instead.
  int (*confirmExit)() = nullptr;
};

// The program's entry: runs a new Program.
[[noreturn]] void runProgram(int argc, char** argv);

}  // namespace app
