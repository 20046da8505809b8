/*
 * Remembers the window's size and full-screen flag between runs in a small text file. The path is
 * worked out from the environment, then handed to the reader and the writer, which both give up at
 * once when it is empty. No state is held between calls.
 */
#include "hostWindow/windowState.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/drive/posixDrive.h"
#include "pc/dosServices.h"

namespace host {

namespace {

// The largest size taken from the file: larger is a damaged file.
constexpr int maxWindowSide = 16384;

}  // namespace

std::string windowStatePath() {
  const char* stateHome = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (stateHome && stateHome[0] == '/') {
    base = stateHome;
  } else if (const char* home = std::getenv("HOME"); home && home[0]) {
    base = std::string(home) + "/.local/state";
  } else {
    return {};
  }
  return base + "/pbxcon/window";
}

std::optional<WindowState> readWindowState(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::ifstream in(path);
  if (!in) return std::nullopt;
  // Lines of "name value"; names not known here are passed over, so an older
  // program reads a newer file.
  WindowState state;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    long value = 0;
    if (!(fields >> name >> value)) continue;
    // Clamped while still a long, so that narrowing to int cannot turn a huge number into a
    // plausible size. The upper bound is one past the limit to keep such values refusable: 70000
    // becomes 16385, which the check after the loop rejects.
    if (name == "width") state.width = static_cast<int>(std::clamp<long>(value, 0, maxWindowSide + 1));
    if (name == "height") state.height = static_cast<int>(std::clamp<long>(value, 0, maxWindowSide + 1));
    if (name == "fullscreen") state.fullscreen = value != 0;
  }
  // A side the file never gave is still 0 and fails here too, dropping the full-screen flag with
  // it.
  if (state.width <= 0 || state.height <= 0 || state.width > maxWindowSide || state.height > maxWindowSide) {
    return std::nullopt;
  }
  return state;
}

bool writeWindowState(const std::string& path, const WindowState& state) {
  if (path.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  const std::string text = "width " + std::to_string(state.width) + "\nheight " +
                           std::to_string(state.height) + "\nfullscreen " + (state.fullscreen ? "1" : "0") +
                           "\n";
  PosixDrive drive;
  return pc::writeWholeHostFile(drive, path, text.data(), text.size()) == pc::WriteResult::written;
}

}  // namespace host
