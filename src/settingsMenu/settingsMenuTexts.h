#pragma once

// The numbers of the texts the settings menu shows.
namespace settingsMenu::textNumber {

constexpr int title = 0;  // MENU 0
// MENU, KEYS and QHLP n of the three entries.
constexpr int portEntry = 1;
constexpr int graphicsModeEntry = 2;
constexpr int colourEntry = 3;

constexpr int portListTitle = 56;
constexpr int firstSchemeName = 57;  // TEXT 57 to 60 name schemes 0 to 3
constexpr int colourListTitle = 61;
constexpr int firstModeName = 63;  // TEXT 63 and 64 name VGA modes 1 and 2
constexpr int modeListTitle = 65;
// Shown beside a COM port whose line is connected to nothing.
constexpr int noDevice = 480;
// Put in brackets after the configured device of a COM port that could not
// be opened at start.
constexpr int missingDevice = 481;
// Put in brackets after a COM port's line that carries bytes only, whose
// line settings are the far end's (a raw network port).
constexpr int bytesOnly = 482;

}  // namespace settingsMenu::textNumber
