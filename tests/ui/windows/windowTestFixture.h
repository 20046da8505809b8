#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/bgi.h"
#include "sim/testMachine.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/toolkitRig.h"
#include "ui/windows/saveUnder.h"
#include "ui/windows/windowManager.h"

namespace ui::windowTest {

// A window's place: x and y relative to the desktop area, and its size.
struct Place {
  int x, y, width, height;
};

// Every paint handler call, as "<window><full>" words: "01 10" is window 0
// painted fully, then window 1 painted for a change only.
std::string& paintLog();

// Each window paints its whole client area (and well beyond, which the
// clipping must hold back) in its own colour.
int paintColour(int window);
void paintWithColour(int window, int width, int height, int full);

WindowSpec specAt(const Place& p, const char* title = "Window");

// A test machine in the 640 x 480 mode (one page, so no page flipping) with
// a fresh toolkit, in colour scheme 1 and without a mouse unless asked for
// one.
class WindowTest : public testing::Test {
 protected:
  explicit WindowTest(bool mouse = false);

  // Creates one closed window per place, in order.
  void createWindows(const std::vector<Place>& places);
  // The stacking order, bottom first, as window numbers: "2 0 1".
  std::string stackOrder() const;
  // Fails when the open windows' stackPos values are not exactly
  // 0..openCount - 1 or a closed window has a stackPos.
  void expectStackInvariant() const;
  const WindowRecord& rec(int i) const { return windowTable()[i]; }
  int pixel(int x, int y) const { return tm.pixel(x, y); }
  std::uint64_t generation() { return tm.machine().graphics().generation(); }
  // Fills the whole screen with one colour.
  void fillScreen(int colour);

  sim::TestMachine tm;
  uiTest::ToolkitRig kit;
  Display& display = kit.display;
  Input& input = kit.input;
  SaveUnder& store = kit.store;
  WindowManager& windows = kit.windows;
};

}  // namespace ui::windowTest
