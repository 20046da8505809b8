#pragma once

// The first pull-down of the menu bar with the program's own settings: the
// serial port of the exchange, the VGA graphics mode and the colour scheme.
// Each entry opens a choice list; a new choice takes effect at once and is
// written to the settings file. The menu keeps no state of its own: it
// changes the settings and the display state.

namespace settingsMenu {

// Adds the title MENU 0 (with an empty quick help) and the entries MENU 1 to
// 3, then a separator when any entry was added; the file and exit entries
// are appended to the same pull-down later. An entry whose MENU text is
// empty is left out. `driver` is the graphics driver in use: the graphics
// mode entry is enabled on the VGA driver only.
void buildSettingsMenu(int driver);

// The menu actions; `entryId` is the id of the chosen entry.
//
// The ports the BIOS reports, each with the device its line is connected to;
// a choice becomes the selected port, is stored and re-opens the link on it
// (also when it is the port in use).
void portDialog(int entryId);
// The two VGA modes; a new one is switched to and stored, every window is
// laid out again for the new screen and the desktop redrawn. Does nothing
// off the VGA driver.
void graphicsModeDialog(int entryId);
// The colour schemes the screen can show (only the monochrome one on a
// screen of fewer than 16 colours); a new one is put in use, stored and
// drawn. The scheme in use chosen again changes nothing.
void colourModeDialog(int entryId);

}  // namespace settingsMenu
