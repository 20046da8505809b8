#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "pc/bgi.h"
#include "pc/dos.h"
#include "settings/settings.h"
#include "settings/settingsFile.h"
#include "settingsMenu/consoleSettings.h"
#include "sim/testMachine.h"
#include "text/textTable.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/windows/windowManager.h"

namespace fuzzing {

inline constexpr const char* settingsName = "PBXCON.CFG";
inline constexpr const char* layoutName = "PBXCON.WIN";

// What the program has up when it reads its settings files: a test machine
// with four COM ports, VGA in its 640 x 350 mode, window tables of its own
// and settings with cheap password hashing that keep the console's screen
// modes. One for the whole run; reset()
// puts back what reading a file and using the layout change.
struct SettingsMachine {
  SettingsMachine() {
    for (int n = 1; n <= 4; ++n) tm.attachSerial(n);
    int driver = pc::VGA, mode = pc::VGAMED;
    pc::initgraph(&driver, &mode);
    windows.windowTable = windowTable.data();
    windows.storedLayout = storedLayout.data();
    texts.makeCurrent();
    settings.screen = &screen;
    settings.passwordCost = 4;
    settings.saltSource = [](std::span<std::uint8_t> salt) {
      for (std::size_t i = 0; i < salt.size(); ++i) salt[i] = static_cast<std::uint8_t>(i);
    };
    reset();
  }

  void reset() {
    if (pc::getgraphmode() != pc::VGAMED) pc::setgraphmode(pc::VGAMED);
    ui::setGraphDriver(pc::VGA, pc::VGAMED);
    ui::selectColourScheme(1);
    ui::updateDesktopArea();
    windowTable.fill(ui::WindowRecord{});
    storedLayout.fill(ui::WindowRecord{});
    windows.windowCount = 0;
    windows.openCount = 0;
    windows.windowBusy = false;
  }

  void write(const char* name, std::string_view content) { tm.writeFile(name, content); }

  sim::TestMachine tm;
  text::TextTable texts;
  ui::Display display;
  ui::Input input;
  std::array<ui::WindowRecord, ui::maxWindows> windowTable{};
  std::array<ui::WindowRecord, ui::maxWindows> storedLayout{};
  ui::WindowManager windows;
  settings::Settings settings;
  settingsMenu::ConsoleSettingsScreen screen;
};

}  // namespace fuzzing
