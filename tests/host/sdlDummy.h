#pragma once

#include <cstdlib>

// SDL on its dummy video and audio drivers with the software renderer: a
// window that exists only in memory, so that tests run without a display.
struct SdlDummyDrivers {
  SdlDummyDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
  }
};
