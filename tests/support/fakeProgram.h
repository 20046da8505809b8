#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fake {

// A small program with the shape of the real one, for the driver's own
// tests: a main loop that polls the keyboard and the mouse, a dialog loop
// nested inside it that polls the same way, and a tick handler that runs from
// the polls once per BIOS timer tick. What it does goes into `log`, which a
// test reads while the program waits at a poll.
//
// Keys in the main loop: 'd' opens the dialog, 'b' beeps, 'q' exits with
// code 7, 'r' runs away (it polls for ever without ever being idle), 's'
// hangs in delays without polling. In the dialog: Enter or Escape closes it,
// 'e' exits with code 3 from inside it.
class FakeProgram {
 public:
  std::function<void()> entry() {
    return [this] { run(); };
  }
  void run();

  std::vector<std::string> log;
  std::uint32_t ticksSeen = 0;  // runs of the tick handler
  bool inDialog = false;

 private:
  bool keyAvailable();
  std::uint8_t readKey();
  std::uint16_t pollMouse();
  void runTickHandler();
  // Logs a press at the pointer and waits, polling, for its release.
  void trackPress(const char* where);
  void dialog();
  void note(const char* where, const char* what, std::uint8_t ch);

  std::uint32_t lastTick_ = 0;
  int mouseX_ = 0, mouseY_ = 0;
};

}  // namespace fake
