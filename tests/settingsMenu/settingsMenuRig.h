#pragma once

#include <string>
#include <vector>

#include "console/consoleFixture.h"
#include "settings/settingsFile.h"
#include "sim/driver.h"

namespace settingsMenuTest {

// Where the pointer rests: low on the right of the desktop, away from the
// dialogs, the status line and the points the tests look at.
constexpr int restX = 600, restY = 300;

// The console on a test machine, started with the settings menu as its
// first pull-down; `reopen`, when given, replaces the routine that re-opens
// the link on a chosen port.
class SettingsConsole {
 public:
  explicit SettingsConsole(const sim::TestMachineConfig& config = {}) : console(config) {}

  // Starts with the English texts and `file` as the settings file.
  void start(const settings::SettingsFile& file = apptest::vgaSettings(),
             const std::vector<std::string>& arguments = {}, void (*reopen)(int) = nullptr);

  sim::Driver& user() { return console.driver(); }
  // Opens the first pull-down and chooses its entry with this hot letter.
  void choose(char hotLetter) {
    user().altKey('f');
    user().key(static_cast<std::uint8_t>(hotLetter));
  }
  std::string settingsBytes() { return console.machine().readFile(apptest::settingsName); }
  settings::SettingsFile stored() { return apptest::decodeSettings(settingsBytes()); }

  // The open list's rows as the list box holds them.
  std::vector<std::string> listRows();
  // Whether `text` is drawn on the shown page in colour `colour`, or inverted
  // on the selected row.
  bool shows(const std::string& text, int colour);

  apptest::Console console;
};

// The entry with this text in the menu table; null when there is none.
const ui::MenuItem* entryWithText(const char* text);

}  // namespace settingsMenuTest
