#pragma once

namespace app {

// Leaves graphics mode in order: writes the settings file and the window
// layout file, then does what releaseScreen does.
void shutdownScreen();
// The part of shutdownScreen that writes nothing: frees the menu table, the
// window tables and the save-under store, then closes graphics, which brings
// back the text screen. Fatal paths that must keep the stored files as they
// are use it alone.
void releaseScreen();

// A bad command line: the screen is released without writing the settings
// files (a mistyped argument must not cut the stored window layout down to
// the windows that exist so far), HELP 220 to 239 go to standard error one
// per line, and the process ends with exit code 1.
[[noreturn]] void usageExit();

// The orderly end, run through the exit handler slot. Returns only when the
// configuration was modified and the user chose to stay; otherwise it writes
// the defaults file, closes both main windows, sends the closing message,
// closes the link, shuts the screen down and ends the process with exit
// code 0.
void exitRoutine();
// The same end without the question, for an end asked for from outside (the
// system shutting down, the terminal closed): nothing the user could answer
// would keep the program running.
[[noreturn]] void leaveWithoutQuestion();

}  // namespace app
