#pragma once

namespace app {

// Draws the desktop and then polls the keyboard and the mouse for ever; the
// exit routine ends the process from inside it.
[[noreturn]] void runMainLoop();

}  // namespace app
