#pragma once

namespace app {

// Appends the exit entry to the first pull-down, builds the help index,
// draws the desktop (telling the user once when the help index is empty) and
// then polls the keyboard and the mouse for ever: keys go to the menus,
// presses to the menus and then to the windows, except while a pop-up area
// is open; Alt+keypad Enter makes a screen dump at any time. The exit
// routine ends the process from inside it.
[[noreturn]] void runMainLoop();

}  // namespace app
