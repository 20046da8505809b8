#pragma once

#include <algorithm>

#include "pc/machine.h"

namespace graphicsTest {

// A backend with a manual clock that counts the screen changes it hears of.
class FakeBackend : public pc::Backend {
 public:
  pc::Micros now() override { return clock; }
  void inputPoll(pc::Machine&, bool) override {}
  void waitUntil(pc::Machine&, pc::Micros until) override { clock = until; }
  void screenChanged(pc::Machine&) override { ++screenChanges; }

  pc::Micros clock = 0;
  int screenChanges = 0;
};

// A machine on the fake backend with graphics started in one mode.
struct Screen {
  explicit Screen(pc::Adapter adapter = pc::Adapter::vga, int driver = pc::VGA, int mode = pc::VGAMED)
      : machine(backend, pc::MachineConfig{adapter}), g(machine.graphics()) {
    g.initgraph(driver, mode);
  }
  // The pixel at an absolute position of the active page.
  int at(int x, int y) const { return g.pixelAt(g.activePage(), x, y); }
  // Pixels of the active page inside a rectangle that hold `value`.
  int count(int left, int top, int right, int bottom, int value) const {
    const std::uint8_t* pixels = g.page(g.activePage());
    int n = 0;
    for (int y = std::max(top, 0); y <= std::min(bottom, g.getmaxy()); ++y) {
      for (int x = std::max(left, 0); x <= std::min(right, g.getmaxx()); ++x)
        n += pixels[y * g.width() + x] == value;
    }
    return n;
  }
  int countAll(int value) const { return count(0, 0, g.getmaxx(), g.getmaxy(), value); }

  FakeBackend backend;
  pc::Machine machine;
  pc::Graphics& g;
};

}  // namespace graphicsTest
