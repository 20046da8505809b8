#pragma once

#include <cstdint>
#include <vector>

#include "pc/bgi.h"
#include "pc/dos.h"
#include "sim/testMachine.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/toolkitRig.h"

namespace inputTest {

// A test machine with graphics on (VGA 640 x 350 unless the adapter is
// another) and a fresh toolkit in a colour scheme, without the mouse set up
// yet.
struct InputScreen {
  explicit InputScreen(int scheme = 1, sim::TestMachineConfig config = {}) : machine(config) {
    int driver = pc::DETECT, mode = 0;
    pc::initgraph(&driver, &mode);
    if (driver == pc::VGA) pc::setgraphmode(pc::VGAMED);
    ui::selectColourScheme(scheme);
    ui::applyTextSettings();
  }

  int at(int x, int y) const { return machine.pixel(x, y); }
  // The whole visible page, to compare before and after.
  std::vector<std::uint8_t> snapshot() const {
    const pc::Graphics& g = graphics();
    const std::uint8_t* page = g.page(g.visualPage());
    return std::vector<std::uint8_t>(page, page + g.width() * g.height());
  }
  const pc::Graphics& graphics() const { return const_cast<sim::TestMachine&>(machine).machine().graphics(); }
  // Lets the clock run until the tick count is `tick`.
  static void waitForTick(std::uint32_t tick) {
    while (pc::biosTicks() < tick) pc::delay(1);
  }

  sim::TestMachine machine;
  uiTest::ToolkitRig kit;
  ui::Display& display = kit.display;
  ui::Input& input = kit.input;
};

}  // namespace inputTest
