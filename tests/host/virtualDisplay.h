#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

// An X server of its own (Xvfb on the first free display number) for the
// window tests that need a real display: the clipboard and the primary
// selection. SDL is pointed at it while the object lives; the environment it
// found is restored afterwards.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    saveEnv("DISPLAY", display_);
    saveEnv("SDL_VIDEODRIVER", videoDriver_);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(pipeEnds[0]);
      const std::string fd = std::to_string(pipeEnds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipeEnds[1]);
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    char ch;
    while (pid_ > 0 && read(pipeEnds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(pipeEnds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
  }
  ~VirtualDisplay() {
    restoreEnv("DISPLAY", display_);
    restoreEnv("SDL_VIDEODRIVER", videoDriver_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Empty when the server did not start.
  const std::string& name() const { return name_; }

 private:
  static void saveEnv(const char* name, std::optional<std::string>& value) {
    if (const char* v = std::getenv(name)) value = v;
  }
  static void restoreEnv(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  pid_t pid_ = -1;
  std::string name_;
  std::optional<std::string> display_, videoDriver_;
};
