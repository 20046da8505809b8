#pragma once

#include "settings/settings.h"

// The console's side of the settings files: the display gives the settings
// file its screen size and modes and takes them back, and the window layout
// file beside it (".WIN") keeps the window table between runs.

namespace settingsMenu {

// The display state as the settings file keeps it. Saved modes are taken
// with care: a colour mode outside 0 to 3 is ignored, and a saved graphics
// mode the VGA driver does not offer leaves the mode in force.
class ConsoleSettingsScreen : public settings::SettingsScreen {
 public:
  settings::ScreenModes screenModes() override;
  void takeScreenModes(const settings::ScreenModes& saved, int driver) override;
};

// Reads the settings file (settings::readSettingsFile) and then the window
// layout file. A layout file of more than 10 records gives its first 10. The
// layout is used only when the settings file was read, the layout file's
// length is a multiple of 84 and the saved screen size is the current one;
// otherwise no stored layout is left.
void readSettingsFiles(int driver);

// settings::writeSettingsFile, then the window layout file (created or
// replaced whole) with the records of the windows created so far; a failed
// write leaves the old layout file and is not reported.
void writeSettingsFiles();

}  // namespace settingsMenu
