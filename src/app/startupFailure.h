#pragma once

namespace app {

// The fatal start-up failures. Each writes its message, built from the text
// table, to standard error and ends the process with exit code 255.

// A start-up allocation (window tables, menu table, save-under store)
// failed: TEXT 300, TEXT 0, TEXT 301, the free memory in bytes, TEXT 302.
[[noreturn]] void memoryFailure();
// A driver or the font could not be registered, or graphics would not
// start: TEXT 303, the graphics library's text for `result`, TEXT 304.
[[noreturn]] void graphicsFailure(int result);

}  // namespace app
