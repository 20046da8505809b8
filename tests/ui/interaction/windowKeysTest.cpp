/*
 * Tests the window menu's Move and Size commands when they are worked from the keyboard. A case
 * lists the keys typed after the command starts and the frame expected at the end; runCase() types
 * them, compares the outline before the last key and the window record after it. Most cases have
 * Beta alone open, so that no choice list comes in between. The remaining tests cover a command
 * ended without a change, one that goes through the list, and maximized windows.
 */
#include <gtest/gtest.h>

#include "interactionRig.h"
#include "pc/keyboard.h"

namespace ui::interactionTest {
namespace {

using Key = pc::Keyboard;

// A key as the user types it: a character, or an extended code.
struct Press {
  bool extended;
  std::uint8_t code;
};
constexpr Press up{true, Key::UP}, down{true, Key::DOWN}, left{true, Key::LEFT}, right{true, Key::RIGHT};
constexpr Press ctrlUp{true, Key::CTRL_UP}, ctrlDown{true, Key::CTRL_DOWN};
constexpr Press ctrlLeft{true, Key::CTRL_LEFT}, ctrlRight{true, Key::CTRL_RIGHT};
constexpr Press enter{false, 13}, escape{false, 27};

std::vector<Press> times(int n, Press p) { return std::vector<Press>(n, p); }
// Takes the first list by value and appends to that copy, so cases can be written as times(12,
// right) + std::vector{enter}.
std::vector<Press> operator+(std::vector<Press> a, const std::vector<Press>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Only Beta open, so that the commands act on it without a list.
std::vector<RigWindow> betaOnly() {
  auto w = threeWindows();
  w[0].open = false;
  return w;
}

// The keys typed after the command started, the last one ending it, and
// Beta's frame afterwards (it starts as (300, 127)-(550, 307)).
struct KeysCase {
  const char* name;
  std::vector<Press> keys;
  WindowRect frame;
};

// Makes a failing case print its name instead of the bytes of the struct.
void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
std::string caseName(const testing::TestParamInfo<KeysCase>& info) { return info.param.name; }

class KeysTest : public InteractionTest, public testing::WithParamInterface<KeysCase> {
 protected:
  // Runs the command, checks the outline and the hint while it runs, ends
  // it with the case's last key and checks Beta's record.
  void runCase(char hotLetter, const std::string& hint) {
    const KeysCase& c = GetParam();
    start(betaOnly());
    windowMenu(hotLetter);
    ASSERT_TRUE(interaction.dragging) << "the outline is up";
    EXPECT_TRUE(windowBusy());
    EXPECT_EQ(std::string(getStatusText()), hint);
    // Read once the hint is up, so that drawing the hint does not count towards the single redraw
    // expected at the end.
    const int drawingsBefore = statusDrawings;
    // Types everything but the last key, which ends the command below. A case therefore needs at
    // least one key.
    for (std::size_t k = 0; k + 1 < c.keys.size(); ++k) type(c.keys[k]);
    EXPECT_EQ(show(interaction.outline), show(c.frame));
    EXPECT_EQ(show(frame(1)), show(300, 127, 550, 307)) << "the record waits for the end";
    type(c.keys.back());
    EXPECT_FALSE(interaction.dragging);
    EXPECT_FALSE(windowBusy());
    EXPECT_EQ(std::string(getStatusText()), "Ready");
    EXPECT_EQ(statusDrawings, drawingsBefore + 1) << "the status line is drawn back";
    EXPECT_EQ(show(frame(1)), show(c.frame));
    EXPECT_EQ(rec(1).x, c.frame.left);
    // The record's y counts from the desktop's top, row 27: a frame top of 123 is stored as 96.
    EXPECT_EQ(rec(1).y, c.frame.top - 27);
    EXPECT_EQ(rec(1).width, c.frame.right - c.frame.left);
    EXPECT_EQ(rec(1).height, c.frame.bottom - c.frame.top);
  }

  void type(Press p) {
    if (p.extended) {
      extendedKey(p.code);
    } else {
      key(p.code);
    }
  }
};

class MoveByKeys : public KeysTest {};

// Escape ends the command like Enter and keeps the place reached; it does not undo the move.
TEST_P(MoveByKeys, ArrowsMoveTheOutlineInsideTheDesktopUntilEnterOrEscape) {
  runCase('m', "Move: \x1b \x18 \x19 \x1a Enter");
}

// A key moves the outline 8 pixels across or 4 rows up or down: left and up turn (300, 127) into
// (292, 123). Twelve steps right would put the right edge at 646, but it stops at 639 and the
// width of 250 is kept, so the left edge ends at 389.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveByKeys,
    testing::Values(KeysCase{"leftAndUp", {left, up, enter}, {292, 123, 542, 303}},
                    KeysCase{"escapeKeepsTheNewPlace", {right, down, escape}, {308, 131, 558, 311}},
                    KeysCase{
                        "stopsAtTheRightEdge", times(12, right) + std::vector{enter}, {389, 127, 639, 307}},
                    KeysCase{"stopsAtTheTop", times(30, up) + std::vector{enter}, {300, 27, 550, 207}},
                    KeysCase{"stopsAtTheBottom", times(50, down) + std::vector{enter}, {300, 287, 550, 467}},
                    KeysCase{"otherKeysChangeNothing",
                             {Press{false, 'a'}, Press{true, Key::F1}, ctrlLeft, enter},
                             {300, 127, 550, 307}}),
    caseName);

class SizeByKeys : public KeysTest {};

// A plain arrow pushes the edge on its own side outwards; with Ctrl it pulls the opposite edge the
// same way. Twenty times Ctrl+Left would leave a width of 250 - 160 = 90, so the right edge stays
// at 300 + 120 = 420. Thirty times Ctrl+Down would leave a height of 60, so the top stays at 307 -
// 80 = 227.
TEST_P(SizeByKeys, EachKeyMovesOneEdgeWithinTheDesktopAndTheMinimumSize) {
  runCase('s', "Size: \x1b \x18 \x19 \x1a C+\x1b C+\x18 C+\x19 C+\x1a Enter");
}

// Beta's minimum size is 120 x 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeByKeys,
    testing::Values(
        KeysCase{"upPushesTheTop", {up, enter}, {300, 123, 550, 307}},
        KeysCase{"ctrlDownPullsTheTop", {ctrlDown, enter}, {300, 131, 550, 307}},
        KeysCase{"downPushesTheBottom", {down, enter}, {300, 127, 550, 311}},
        KeysCase{"ctrlUpPullsTheBottom", {ctrlUp, escape}, {300, 127, 550, 303}},
        KeysCase{"leftPushesTheLeft", {left, enter}, {292, 127, 550, 307}},
        KeysCase{"ctrlRightPullsTheLeft", {ctrlRight, enter}, {308, 127, 550, 307}},
        KeysCase{"rightPushesTheRight", {right, enter}, {300, 127, 558, 307}},
        KeysCase{"ctrlLeftPullsTheRight", {ctrlLeft, escape}, {300, 127, 542, 307}},
        KeysCase{"topStopsAtTheDesktop", times(30, up) + std::vector{enter}, {300, 27, 550, 307}},
        KeysCase{"rightStopsAtTheDesktop", times(12, right) + std::vector{enter}, {300, 127, 639, 307}},
        KeysCase{"rightSnapsToTheMinimum", times(20, ctrlLeft) + std::vector{enter}, {300, 127, 420, 307}},
        KeysCase{"topSnapsToTheMinimum", times(30, ctrlDown) + std::vector{enter}, {300, 227, 550, 307}},
        KeysCase{"severalEdges", {left, down, ctrlLeft, ctrlLeft, enter}, {292, 127, 534, 311}}),
    caseName);

using WindowKeys = InteractionTest;

TEST_F(WindowKeys, MovingOrSizingWithoutAChangeRedrawsNoWindow) {
  start(betaOnly());
  for (char command : {'m', 's'}) {
    windowMenu(command);
    // Read with the outline already up, so the difference covers just what ending the command
    // draws.
    const std::uint64_t drawn = graphics().generation();
    key(13);
    EXPECT_EQ(show(frame(1)), show(300, 127, 550, 307)) << command;
    EXPECT_EQ(std::string(getStatusText()), "Ready") << command;
    EXPECT_FALSE(windowBusy()) << command;
    EXPECT_EQ(pixel(400, 200), clientColour(1)) << command;
    EXPECT_LT(graphics().generation() - drawn, 50u) << "only the outline and the status line: " << command;
  }
}

TEST_F(WindowKeys, SizedWindowIsLaidOutAndRaised) {
  start();
  windowMenu('s');
  ASSERT_EQ(list.count, 2) << "two windows to choose from";
  key(13);  // Alpha, the first row
  // One step of 8 takes the right edge from 220 to 228. The client area follows at 5 pixels from
  // the sides and the bottom and 18 from the top.
  extendedKey(Key::RIGHT);
  key(13);
  EXPECT_EQ(show(frame(0)), show(20, 47, 228, 197));
  EXPECT_EQ(show(rec(0).clientArea), show(25, 65, 223, 192));
  EXPECT_EQ(show(rec(0).maximizeBox), show(208, 49, 225, 63));
  EXPECT_EQ(stackOrder(), "1 0");
  // Column 222 lay outside the old frame, which ended at 220, so the colour proves that the window
  // was painted at its new size.
  EXPECT_EQ(pixel(222, 100), clientColour(0));
}

TEST_F(WindowKeys, MaximizedWindowsAreNeitherMovedNorSized) {
  auto w = betaOnly();
  start(w);
  // Beta is the one open window, so it is maximized at once, without a list. After that Move and
  // Size find no window to act on and end before an outline appears.
  windowMenu('x');
  ASSERT_EQ(rec(1).maximized, 1);
  for (char command : {'m', 's'}) {
    windowMenu(command);
    EXPECT_FALSE(interaction.dragging) << command;
    EXPECT_EQ(std::string(getStatusText()), "Ready") << command;
  }
  EXPECT_EQ(show(frame(1)), show(0, 27, 639, 467));
}

}  // namespace
}  // namespace ui::interactionTest
