#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/consoleScreen.h"
#include "app/fileMenu.h"
#include "charges/charges.h"
#include "config/exchangeImage.h"
#include "configMenu/configMenu.h"
#include "lineGrid/lineGrid.h"
#include "session/session.h"
#include "link/link.h"
#include "link/portTable.h"
#include "settings/settings.h"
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

// Places where start-up, the main loop and the exit routine call into
// subsystems that come later (the settings menu, the help window). A null
// hook does nothing, except where its comment says what stands in for it.
struct ProgramHooks {
  // The first pull-down menu with the settings entries, told the driver.
  // Until the settings menu exists, the program's own stand-in adds only its
  // title (buildFirstMenu of programMenus.h).
  void (*buildFirstMenu)(int driver) = nullptr;
  // The window menu and the help window.
  void (*buildWindowMenu)() = nullptr;
  void (*createHelpWindow)() = nullptr;
  // The help index and the help menu from HELP 100 to 199, built by the main
  // loop before the first desktop drawing so that the help menu is the last
  // title of the bar; and whether that index holds no topic. Until the help
  // menu exists no menu is built and the program looks for topics itself
  // (noHelpTopics of programMenus.h).
  void (*buildHelpMenu)() = nullptr;
  bool (*noHelpTopics)() = nullptr;
  // The menu table: taken at graphics start-up (1 done, 0 out of memory; a
  // null hook counts as done) and given back when the screen shuts down.
  int (*allocMenuTable)() = nullptr;
  void (*freeMenuTable)() = nullptr;
  // Draws the menu bar under the title bar; null leaves the bar as the
  // desktop fill left it.
  void (*drawMenuBar)() = nullptr;
  // Asks whether to leave although the configuration was modified; 1 for
  // yes. The program asks with confirmBox and TEXT 234; a null hook answers
  // yes.
  int (*confirmExit)() = nullptr;
};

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
  configMenu::ConfigMenu configMenu;
  lineGrid::LineGrid lineGrid;
  charges::Charges charges;
  FileMenu fileMenu;

  // The program file's path in DOS form; the base of every file the program
  // keeps beside itself.
  std::string programPath;
  // The name buffer of programFileName and dataFilePath.
  std::string fileNameBuffer;

  // The handler slots, filled once at start-up.
  void (*exitHandler)() = nullptr;
  void (*portReopenHandler)(int port) = nullptr;

  ProgramHooks hooks;
};

// The program's entry: runs a new Program.
[[noreturn]] void runProgram(int argc, char** argv);

}  // namespace app
