#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// SDL on its dummy video and audio drivers with the software renderer: a
// window that exists only in memory, so that tests run without a display.
// The window's kept state lives in a directory of the test run's own, empty
// at the start of each test, never in the user's.
struct SdlDummyDrivers {
  SdlDummyDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    stateHome = useOwnStateHome();
  }
  ~SdlDummyDrivers() {
    std::error_code error;
    std::filesystem::remove_all(stateHome, error);
  }
  SdlDummyDrivers(const SdlDummyDrivers&) = delete;
  SdlDummyDrivers& operator=(const SdlDummyDrivers&) = delete;

  // Points XDG_STATE_HOME at an empty directory of this process's own.
  static std::filesystem::path useOwnStateHome() {
    const auto home = std::filesystem::temp_directory_path() / ("pbxconHostTest." + std::to_string(getpid()));
    std::error_code error;
    std::filesystem::remove_all(home, error);
    std::filesystem::create_directories(home, error);
    setenv("XDG_STATE_HOME", home.c_str(), 1);
    return home;
  }

  std::filesystem::path stateHome;
};
