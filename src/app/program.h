#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/exchangeImage.h"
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
// subsystems that come later (the transfer protocol, the configuration files,
// the menus, the line grid windows, the dialogs, the help window). A null
// hook does nothing, except where its comment says what stands in for it.
struct ProgramHooks {
  // Reads DEFAULT.DAT into the charge settings. The image's start-up
  // defaults and its reset follow in start-up either way.
  void (*readDefaultsFile)() = nullptr;
  // Writes DEFAULT.DAT into the program directory; a failure is ignored.
  void (*writeDefaultsFile)() = nullptr;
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
  // The file and exchange entries, the configuration menu and the charges
  // menu, built in this order.
  void (*buildFileMenuEntries)() = nullptr;
  void (*buildConfigurationMenu)() = nullptr;
  void (*buildChargesMenu)() = nullptr;
  // The menu table: taken at graphics start-up (1 done, 0 out of memory; a
  // null hook counts as done) and given back when the screen shuts down.
  int (*allocMenuTable)() = nullptr;
  void (*freeMenuTable)() = nullptr;
  // Draws the menu bar under the title bar; null leaves the bar as the
  // desktop fill left it.
  void (*drawMenuBar)() = nullptr;
  // Marks every reply slot of the transfer protocol free.
  void (*freeAllSlots)() = nullptr;
  // The transfer protocol's tick handler and its link opening. Until it
  // exists, the program's own interim pair opens the link on the first tick
  // and drops what arrives.
  void (*tickHandler)() = nullptr;
  void (*openLink)(int port) = nullptr;
  // Asks whether to leave although the configuration was modified; 1 for
  // yes. The program asks with confirmBox and TEXT 234; a null hook answers
  // yes.
  int (*confirmExit)() = nullptr;
  // The line grid windows' handlers for the two main windows.
  ui::ClickHandler chargesClick = nullptr;
  ui::PaintHandler chargesPaint = nullptr;
  ui::ClickHandler configurationClick = nullptr;
  ui::PaintHandler configurationPaint = nullptr;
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

  // The program file's path in DOS form; the base of every file the program
  // keeps beside itself.
  std::string programPath;
  // The name buffer of programFileName and dataFilePath.
  std::string fileNameBuffer;

  // The handler slots, filled once at start-up.
  void (*exitHandler)() = nullptr;
  void (*portReopenHandler)(int port) = nullptr;

  // Set until the first tick has opened the link on selectedPort.
  bool linkRestartPending = true;

  // The two main windows, as createWindow numbered them; -1 until created.
  int chargesWindow = -1;
  int configurationWindow = -1;

  ProgramHooks hooks;

  // What the interim link opening hands to the link: a receive buffer and
  // the storage of outgoing queue 0 and incoming queue 2.
  std::array<std::uint8_t, 200> receiveBuffer{};
  std::array<std::uint8_t, 200> sendQueueStorage{};
  std::array<std::uint8_t, 200> receiveQueueStorage{};
};

// The program's entry: runs a new Program.
[[noreturn]] void runProgram(int argc, char** argv);

}  // namespace app
