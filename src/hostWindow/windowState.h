#pragma once

#include <optional>
#include <string>

namespace host {

// The window as the user left it, kept for the next start in a small file of
// the host's own (never in the program's settings or layout files, whose
// bytes are the program's). The size is the window's size out of full
// screen, in window units.
struct WindowState {
  int width = 0, height = 0;
  bool fullscreen = false;
  friend bool operator==(const WindowState&, const WindowState&) = default;
};

// Where the state is kept: `$XDG_STATE_HOME/pbxcon/window`, or
// `~/.local/state/pbxcon/window` when that is unset or not absolute; empty
// when there is no home either.
std::string windowStatePath();

// The state in the file at `path`; nothing when it is missing or unreadable,
// or holds no usable size.
std::optional<WindowState> readWindowState(const std::string& path);

// Writes `state` whole to `path` through a temporary file renamed over it,
// making its directory first; false when it cannot.
bool writeWindowState(const std::string& path, const WindowState& state);

}  // namespace host
