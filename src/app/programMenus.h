#pragma once

namespace app {

// The program's own entry of the menu bar.

// Appends to the first pull-down of the bar a separator and, when MENU 8 is
// not empty, the exit entry: MENU 8 with hot letter KEYS 8, quick help QHLP
// 8 and the accelerator Alt+F10, enabled. It runs the exit handler slot.
// Nothing is added while the bar has no title.
void appendExitEntry();

}  // namespace app
