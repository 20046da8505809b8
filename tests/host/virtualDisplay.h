#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

// An X server of its own for the window tests that need a real display (the
// clipboard and primary selection, full screen, window sizes): Xvfb on the
// first free display number, which it reports itself. No window manager
// runs, so the window's size and place are what SDL asks for. use() points
// SDL at it, drawing in software; the environment found before is restored
// when the display goes.
class VirtualDisplay {
 public:
  static constexpr int width = 2048, height = 1536;

  VirtualDisplay() {
    for (auto& [name, value] : saved_) {
      if (const char* v = std::getenv(name)) value = v;
    }
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes its display number once it accepts clients; end of file
    // means it did not start.
    std::string number;
    char c = 0;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (pid_ > 0 && !number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Points SDL at this display.
  void use() const {
    setenv("DISPLAY", name_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
  }

  // Empty when Xvfb could not be started.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::pair<const char*, std::optional<std::string>> saved_[4] = {
      {"DISPLAY", {}}, {"SDL_VIDEODRIVER", {}}, {"SDL_AUDIODRIVER", {}}, {"SDL_RENDER_DRIVER", {}}};
};
