#pragma once

namespace app {

// The program's own entries of the menu bar, and its stand-ins for menus
// that come with later subsystems.

// Stand-in for the settings menu: adds the first pull-down's title MENU 0
// with an empty quick help, so that the file entries and the exit entry
// have their menu. `driver` is the graphics driver in use.
void buildFirstMenu(int driver);

// Appends to the first pull-down of the bar a separator and, when MENU 8 is
// not empty, the exit entry: MENU 8 with hot letter KEYS 8, quick help QHLP
// 8 and the accelerator Alt+F10, enabled. It runs the exit handler slot.
// Nothing is added while the bar has no title.
void appendExitEntry();

// Stand-in for the help index: whether none of HELP 100 to 199 begins a
// help topic (an entry whose first character is "_").
bool noHelpTopics();

}  // namespace app
