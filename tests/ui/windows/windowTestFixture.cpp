/*
 * Sets up the simulated machine and the windows for the window tests, and turns stacking and
 * painting into strings they can compare. The paint handler adds its call to one process-wide log
 * and fills the window with a colour chosen by its index, so tests can check both calls and
 * pixels. The constructor chooses the graphics mode before it sets up scheme, text, desktop area
 * and tables.
 */
#include "windowTestFixture.h"

#include <algorithm>
#include <array>

namespace ui::windowTest {

std::string& paintLog() {
  static std::string log;
  return log;
}

int paintColour(int window) {
  constexpr std::array<int, 5> colours = {pc::GREEN, pc::RED, pc::MAGENTA, pc::BROWN, pc::CYAN};
  // The colours repeat after five, so a pixel cannot tell window 0 from window 5.
  return colours[window % 5];
}

void paintWithColour(int window, int width, int height, int full) {
  std::string& log = paintLog();
  if (!log.empty()) log += ' ';
  log += std::to_string(window) + std::to_string(full);
  pc::setfillstyle(pc::SOLID_FILL, paintColour(window));
  pc::bar(-20, -20, width + 20, height + 20);
}

WindowSpec specAt(const Place& p, const char* title) {
  WindowSpec spec;
  spec.title = title;
  spec.x = static_cast<std::int16_t>(p.x);
  spec.y = static_cast<std::int16_t>(p.y);
  spec.width = static_cast<std::int16_t>(p.width);
  spec.height = static_cast<std::int16_t>(p.height);
  spec.minWidth = 60;
  spec.minHeight = 40;
  spec.onPaint = paintWithColour;
  return spec;
}

namespace {

sim::TestMachineConfig machineConfig(bool mouse) {
  sim::TestMachineConfig config;
  config.mouseInstalled = mouse;
  return config;
}

}  // namespace

WindowTest::WindowTest(bool mouse) : tm(machineConfig(mouse)) {
  paintLog().clear();
  int driver = pc::DETECT, mode = 0;
  pc::initgraph(&driver, &mode);
  pc::setgraphmode(pc::VGAHI);
  selectColourScheme(1);
  applyTextSettings();
  updateDesktopArea();
  // EXPECT, since ASSERT returns from the function and cannot be used in a constructor.
  EXPECT_EQ(allocWindowTables(), 1);
}

void WindowTest::createWindows(const std::vector<Place>& places) {
  // A failing ASSERT leaves only this helper; the calling test goes on.
  for (const Place& p : places) ASSERT_GE(createWindow(specAt(p)), 0);
}

std::string WindowTest::stackOrder() const {
  std::string order;
  for (int p = 0; p < openCount(); ++p) {
    for (int i = 0; i < windowCount(); ++i) {
      if (rec(i).open != 1 || rec(i).stackPos != p) continue;
      if (!order.empty()) order += ' ';
      order += std::to_string(i);
    }
  }
  return order;
}

void WindowTest::expectStackInvariant() const {
  std::vector<int> seen;
  for (int i = 0; i < windowCount(); ++i) {
    if (rec(i).open == 1) {
      seen.push_back(rec(i).stackPos);
    } else {
      EXPECT_EQ(rec(i).stackPos, -1) << "closed window " << i;
    }
  }
  std::sort(seen.begin(), seen.end());
  ASSERT_EQ(static_cast<int>(seen.size()), openCount());
  // Sorted positions must equal their own index, so 0 2 2 fails at 1: gaps and duplicates both
  // show. The size check above keeps seen[p] in range.
  for (int p = 0; p < openCount(); ++p) EXPECT_EQ(seen[p], p) << "stacking positions of the open windows";
}

void WindowTest::fillScreen(int colour) {
  pc::setfillstyle(pc::SOLID_FILL, colour);
  pc::bar(0, 0, pc::getmaxx(), pc::getmaxy());
}

}  // namespace ui::windowTest
