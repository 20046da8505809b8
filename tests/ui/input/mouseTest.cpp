/*
 * Drives the simulated mouse and checks what the toolkit makes of it: positions and buttons from
 * pollMouse, the cursor from screen pixels, and double clicks from press times. Tests call
 * initMouse before polling or showing the cursor. Presses are noticed by polling, and
 * isDoubleClick compares the last two press times kept in the input state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "inputScreen.h"

namespace ui {
namespace {

using inputTest::InputScreen;

sim::TestMachineConfig withoutMouse() {
  sim::TestMachineConfig config;
  config.mouseInstalled = false;
  return config;
}

// Colours the screen so that an XOR cross shows everywhere.
void paintBackground() {
  pc::setfillstyle(pc::SOLID_FILL, pc::BLUE);
  pc::bar(0, 0, pc::getmaxx(), pc::getmaxy());
}

// The cross in colour 15 XOR blue, with its 3 x 3 middle showing the background.
void expectCrossAt(const InputScreen& s, int x, int y) {
  // Blue is 1 and white 15, so a crossed pixel reads 1 XOR 15 = 14.
  constexpr int crossed = pc::BLUE ^ pc::WHITE;
  for (int d = -1; d <= 1; ++d) {
    EXPECT_EQ(s.at(x - 5, y + d), crossed) << "left end, row " << d;
    EXPECT_EQ(s.at(x + 5, y + d), crossed) << "right end, row " << d;
    EXPECT_EQ(s.at(x + d, y - 4), crossed) << "top end, column " << d;
    EXPECT_EQ(s.at(x + d, y + 4), crossed) << "bottom end, column " << d;
    EXPECT_EQ(s.at(x + d, y), pc::BLUE) << "middle, column " << d;
  }
  EXPECT_EQ(s.at(x - 6, y), pc::BLUE);
  EXPECT_EQ(s.at(x + 6, y), pc::BLUE);
  EXPECT_EQ(s.at(x, y - 5), pc::BLUE);
  EXPECT_EQ(s.at(x, y + 5), pc::BLUE);
  // Two rows above the centre line the left end is already background, so the arm is three rows
  // thick.
  EXPECT_EQ(s.at(x - 5, y - 2), pc::BLUE);
}

TEST(Mouse, SetUpCentresThePointerAndLimitsItToTheScreen) {
  InputScreen s;
  paintBackground();
  const auto before = s.snapshot();
  initMouse();
  EXPECT_TRUE(s.input.mouse.present);
  EXPECT_EQ(s.snapshot(), before) << "on VGA the cursor waits for the desktop";
  // Starting at -1 shows that the poll writes all three values, zeros included.
  int x = -1, y = -1, buttons = -1;
  EXPECT_EQ(pollMouse(x, y, buttons), 0);
  // The centre is half the largest coordinate, rounded down: 639 / 2 = 319 and 349 / 2 = 174.
  EXPECT_EQ(x, 319);
  EXPECT_EQ(y, 174);
  EXPECT_EQ(isDoubleClick(), 0);
  s.machine.machine().mouse().moveTo(5000, 5000);
  pollMouse(x, y, buttons);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 349);
}

TEST(Mouse, HerculesDrawsTheCursorAtSetUp) {
  sim::TestMachineConfig config;
  config.adapter = pc::Adapter::hercules;
  InputScreen s(0, config);
  initMouse();
  // The centre is (359, 173) here, from 719 / 2 and 347 / 2; no showMouseCursor call is needed for
  // the cross to appear.
  EXPECT_EQ(s.at(359 - 5, 173), 1);
  EXPECT_EQ(s.at(359, 173 + 4), 1);
  EXPECT_EQ(s.at(359, 173), 0);
}

TEST(Mouse, CursorIsAnXorCrossThatMovesWithThePointer) {
  InputScreen s;
  paintBackground();
  initMouse();
  const auto clean = s.snapshot();
  showMouseCursor();
  expectCrossAt(s, 319, 174);
  hideMouseCursor();
  EXPECT_EQ(s.snapshot(), clean);

  showMouseCursor();
  s.machine.machine().mouse().moveTo(100, 60);
  pollMouse();
  expectCrossAt(s, 100, 60);
  EXPECT_EQ(s.at(314, 174), pc::BLUE) << "gone from the old place";
  hideMouseCursor();
  EXPECT_EQ(s.snapshot(), clean);

  // A drawing routine's viewport and colour do not move or colour the cross.
  showMouseCursor();
  // Erasing relative to this viewport would hit (150, 80) instead of (100, 60), and XOR with red
  // would turn 14 into 10 instead of back into 1. Hiding must also leave the caller's viewport and
  // colour as they were.
  pc::setviewport(50, 20, 300, 200, 1);
  pc::setcolor(pc::RED);
  hideMouseCursor();
  EXPECT_EQ(s.snapshot(), clean);
  EXPECT_EQ(pc::getcolor(), pc::RED);
  EXPECT_EQ(s.graphics().getviewsettings().left, 50);
}

TEST(Mouse, WithoutADriverNothingIsReadOrDrawn) {
  InputScreen s(1, withoutMouse());
  paintBackground();
  const auto clean = s.snapshot();
  initMouse();
  s.machine.machine().mouse().moveTo(100, 100);
  s.machine.machine().mouse().setButtons(pc::Mouse::LEFT);
  for (int i = 0; i < 3; ++i) {
    int x = -1, y = -1, buttons = -1;
    EXPECT_EQ(pollMouse(x, y, buttons), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(isDoubleClick(), 0);
  }
  showMouseCursor();
  EXPECT_EQ(s.snapshot(), clean);
}

// Presses at tick counts, each followed by a release; the double click is
// asked after the last press.
TEST(Mouse, DoubleClickIsTwoPressesFewerThanTenTicksApart) {
  struct Case {
    const char* name;
    std::uint32_t setUpTick;
    std::vector<std::uint32_t> presses;
    int expected;
  };
  // Only the last two presses count: 20, 25, 40 fails because 40 - 25 = 15, though the first two
  // were close. A single press at tick 3 must not pair with a zero start value, nor one at 155
  // with the set-up at 150.
  const Case cases[] = {
      {"9 apart", 0, {20, 29}, 1},         {"10 apart", 0, {20, 30}, 0},
      {"same tick", 0, {20, 20}, 1},       {"early presses", 0, {1, 5}, 1},
      {"first press at start", 0, {0}, 0}, {"first press soon after start", 0, {3}, 0},
      {"first press later", 0, {150}, 0},  {"first press, later start", 150, {155}, 0},
      {"third press", 0, {20, 25, 40}, 0}, {"third press close", 0, {20, 40, 45}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputScreen s;
    InputScreen::waitForTick(c.setUpTick);
    initMouse();
    pc::Mouse& mouse = s.machine.machine().mouse();
    for (std::uint32_t tick : c.presses) {
      InputScreen::waitForTick(tick);
      mouse.setButtons(pc::Mouse::LEFT);
      pollMouse();
      pollMouse();  // held: not a new press
      // The release has to be polled too, or the next press would look like the same one still
      // held.
      mouse.setButtons(0);
      pollMouse();
    }
    EXPECT_EQ(isDoubleClick(), c.expected);
  }
}

// Presses across the wrap of the 32-bit tick counter.
TEST(Mouse, DoubleClickAcrossTheCounterWrap) {
  InputScreen s;
  initMouse();
  // From 0xFFFFFFFA the counter needs 6 ticks to wrap to 0, so a press at 3 is 9 ticks later and
  // one at 4 is 10, just too late.
  s.input.mouse.previousPress = 0xFFFFFFFAu;
  s.input.mouse.lastPress = 3;
  EXPECT_EQ(isDoubleClick(), 1);
  s.input.mouse.lastPress = 4;
  EXPECT_EQ(isDoubleClick(), 0);
}

}  // namespace
}  // namespace ui
