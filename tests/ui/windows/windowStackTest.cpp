/*
 * Checks the bookkeeping of windows: which are open, how they are stacked, which is active, and
 * how creation merges a descriptor with a stored record. Short operation strings go through run,
 * and the outcome is compared with the order and active window found afterwards. Stored records
 * are put into the layout table before createWindow, which takes them up as the window is made.
 * Refused calls must leave the drawing generation as it was.
 */
#include <sstream>
#include <string>

#include "windowTestFixture.h"

namespace ui::windowTest {
namespace {

class WindowStackTest : public WindowTest {};

// Three windows side by side, none overlapping another.
const std::vector<Place> threeApart = {{10, 10, 150, 100}, {220, 10, 150, 100}, {430, 10, 150, 100}};

// Runs "o1 a0 c2 m0" (open, activate, close, toggle maximize) and gives the
// results as digits.
std::string run(const std::string& ops) {
  std::istringstream in(ops);
  std::string op, results;
  while (in >> op) {
    // "o1" splits into the letter of the operation and the index 1; stoi throws if no number
    // follows the letter.
    const int i = std::stoi(op.substr(1));
    // No operation is expected to return -9, so an unknown letter in a test string spoils the
    // result.
    int result = -9;
    switch (op[0]) {
      case 'o':
        result = openWindow(i);
        break;
      case 'c':
        result = closeWindow(i);
        break;
      case 'a':
        result = activateWindow(i);
        break;
      case 'm':
        result = toggleMaximize(i);
        break;
    }
    results += std::to_string(result);
  }
  return results;
}

TEST_F(WindowStackTest, TheTopOpenWindowIsActive) {
  const struct {
    const char* ops;
    const char* results;
    const char* order;  // bottom first
    int active;
  } cases[] = {
      {"", "", "", -1},
      {"o0", "1", "0", 0},
      {"o0 o1 o2", "111", "0 1 2", 2},
      {"o0 o1 o2 a0", "1111", "1 2 0", 0},
      {"o0 o1 o2 a2", "1111", "0 1 2", 2},
      {"o0 o1 o2 c2", "1111", "0 1", 1},
      {"o0 o1 o2 c1", "1111", "0 2", 2},
      {"o0 o1 o2 c0 c2", "11111", "1", 1},
      {"o0 o1 c0 o0", "1111", "1 0", 0},
      {"o0 o1 o2 m0", "1111", "1 2 0", 0},
      {"o0 o1 m0 m0 a1", "11111", "0 1", 1},
      {"o0 o0 c1 c1", "1000", "0", 0},
      {"o0 o1 o2 c0 c1 c2", "111111", "", -1},
      // Indices at or above windowCount are refused; so is a closed window.
      {"o3 c3 a3 m3 o0 a1 m1", "0000100", "0", 0},
  };
  for (const auto& c : cases) {
    WindowManager fresh;
    ASSERT_EQ(allocWindowTables(), 1);
    createWindows(threeApart);
    EXPECT_EQ(run(c.ops), c.results) << c.ops;
    EXPECT_EQ(stackOrder(), c.order) << c.ops;
    // In "o0 o1 m0 m0 a1", maximizing moves 0 to the top, restoring leaves it there, and
    // activating 1 puts that last: order 0 1, active 1.
    EXPECT_EQ(activeWindow(), c.active) << c.ops;
    expectStackInvariant();
  }
}

TEST_F(WindowStackTest, RefusedOperationsDrawNothing) {
  createWindows(threeApart);
  openWindow(0);
  const std::uint64_t before = generation();
  // With three windows, 3 is the first index out of range. Window 0 is refused because it is open
  // already, 1 and 2 because they are closed.
  EXPECT_EQ(openWindow(3), 0);
  EXPECT_EQ(openWindow(0), 0);
  EXPECT_EQ(closeWindow(1), 0);
  EXPECT_EQ(clearClientArea(3), 0);
  EXPECT_EQ(activateWindow(-1), 0);
  EXPECT_EQ(toggleMaximize(7), 0);
  EXPECT_EQ(refreshWindow(2), 0);
  EXPECT_EQ(generation(), before);
}

TEST_F(WindowStackTest, ActivatingTheActiveWindowDrawsNothing) {
  createWindows(threeApart);
  run("o0 o1");
  paintLog().clear();
  const std::uint64_t before = generation();
  // The result is 1 although nothing changes: the window is active afterwards, which counts as
  // success.
  EXPECT_EQ(activateWindow(1), 1);
  EXPECT_EQ(generation(), before);
  EXPECT_EQ(paintLog(), "");
}

int menuUpdates = 0;
void countMenuUpdate() { ++menuUpdates; }

TEST_F(WindowStackTest, EveryChangeOfTheOpenWindowsUpdatesTheWindowMenu) {
  createWindows(threeApart);
  windows.updateWindowMenuHook = countMenuUpdate;
  // The strings run one after another on the same windows. "a9" is refused, yet the menu is
  // expected to be updated for it as well; more than one update per operation is allowed.
  const char* ops[] = {"o0", "o1", "a0", "m0", "m0", "c1", "a9"};
  for (const char* op : ops) {
    menuUpdates = 0;
    run(op);
    EXPECT_GE(menuUpdates, 1) << op;
  }
}

TEST_F(WindowStackTest, CreationTakesTheLargerOfSizeAndMinimumAndStopsAtTen) {
  WindowSpec spec = specAt({5, 5, 100, 50});
  spec.minWidth = 300;
  spec.minHeight = 20;
  EXPECT_EQ(createWindow(spec), 0);
  // Width and height are decided separately: the larger of 100 and 300 is 300, the larger of 50
  // and 20 is 50.
  EXPECT_EQ(rec(0).width, 300);
  EXPECT_EQ(rec(0).height, 50);
  // Until it is opened, a window has no frame and no place in the stack; -1 marks both.
  EXPECT_EQ(rec(0).frameLeft, -1);
  EXPECT_EQ(rec(0).stackPos, -1);
  for (int i = 1; i < maxWindows; ++i) EXPECT_EQ(createWindow(spec), i);
  const std::uint64_t before = generation();
  EXPECT_EQ(createWindow(spec), -1);
  EXPECT_EQ(windowCount(), maxWindows);
  EXPECT_EQ(generation(), before);
}

TEST_F(WindowStackTest, TablesNeedMoreFreeMemoryThanOneTable) {
  freeWindowTables();
  pc::Dos& dos = tm.machine().dos();
  dos.setFreeMemory(static_cast<std::uint32_t>(sizeof(WindowRecord) * maxWindows));
  EXPECT_EQ(allocWindowTables(), 0);
  EXPECT_EQ(windowTable(), nullptr);
  // One byte less than two tables need, so the first fits and the second fails. An allocation that
  // kept the first would show as less free memory.
  const auto roomForOne = static_cast<std::uint32_t>(sizeof(WindowRecord) * maxWindows * 2 - 1);
  dos.setFreeMemory(roomForOne);
  EXPECT_EQ(allocWindowTables(), 0) << "room for the first table only";
  EXPECT_EQ(dos.freeMemory(), roomForOne) << "the first table is given back";
  dos.setFreeMemory(100000);
  ASSERT_EQ(allocWindowTables(), 1);
  for (int i = 0; i < maxWindows; ++i) EXPECT_EQ(storedLayout()[i].valid, 0);
}

void clickNothing(int, int, int) {}

// A stored record as the layout file gives it back: geometry and state, no
// pointers.
WindowRecord storedRecord(int open) {
  // stackPos and index are 9, which no window gets in the tests that use this record, so a copied
  // value would show.
  WindowRecord s;
  s.valid = 1;
  s.open = static_cast<std::int16_t>(open);
  s.x = 40;
  s.y = 50;
  s.width = 200;
  s.height = 120;
  s.minWidth = 70;
  s.minHeight = 45;
  s.savedX = 1;
  s.savedY = 2;
  s.savedWidth = 3;
  s.savedHeight = 4;
  s.frameLeft = 40;
  s.frameTop = 77;
  s.frameRight = 240;
  s.frameBottom = 197;
  s.closeBox = {43, 79, 60, 93};
  s.clientArea = {45, 95, 235, 192};
  s.maximizeBox = {220, 79, 237, 93};
  s.maximized = 1;
  s.stackPos = 9;
  s.index = 9;
  return s;
}

TEST_F(WindowStackTest, AValidStoredRecordOverridesGeometryAndStateButNotTitleHandlersOrStacking) {
  // Window 0 is opened by its descriptor; window 1 is stored open although
  // its descriptor says closed, so it goes on top of window 0.
  storedLayout()[1] = storedRecord(1);
  WindowSpec first = specAt({5, 5, 100, 60}, "First");
  first.open = 1;
  ASSERT_EQ(createWindow(first), 0);
  WindowSpec second = specAt({300, 200, 150, 90}, "Second");
  second.onClick = clickNothing;
  ASSERT_EQ(createWindow(second), 1);

  const WindowRecord& r = rec(1);
  const WindowRecord s = storedRecord(1);
  EXPECT_EQ(r.x, s.x);
  EXPECT_EQ(r.y, s.y);
  EXPECT_EQ(r.width, s.width);
  EXPECT_EQ(r.height, s.height);
  EXPECT_EQ(r.minWidth, s.minWidth);
  EXPECT_EQ(r.minHeight, s.minHeight);
  EXPECT_EQ(r.savedX, s.savedX);
  EXPECT_EQ(r.savedY, s.savedY);
  EXPECT_EQ(r.savedWidth, s.savedWidth);
  EXPECT_EQ(r.savedHeight, s.savedHeight);
  EXPECT_EQ(r.frameLeft, s.frameLeft);
  EXPECT_EQ(r.frameBottom, s.frameBottom);
  EXPECT_EQ(r.closeBox.right, s.closeBox.right);
  EXPECT_EQ(r.clientArea.top, s.clientArea.top);
  EXPECT_EQ(r.maximizeBox.left, s.maximizeBox.left);
  EXPECT_EQ(r.maximized, 1);
  // From here on the descriptor and the manager decide: the stored index and stackPos of 9 and the
  // stored null pointers must not come through.
  EXPECT_EQ(r.index, 1);
  EXPECT_STREQ(r.title, "Second");
  EXPECT_EQ(r.onClick, clickNothing);
  EXPECT_EQ(r.onPaint, paintWithColour);
  EXPECT_EQ(stackOrder(), "0 1");
  EXPECT_EQ(activeWindow(), 1);
  expectStackInvariant();
}

TEST_F(WindowStackTest, StoredOpenStateAndInvalidRecords) {
  const struct {
    const char* name;
    int valid, storedOpen, specOpen;
    int open, x, openCount;
  } cases[] = {
      {"invalid record ignored", 0, 1, 0, 0, 300, 0},
      {"invalid record ignored, open descriptor", 0, 0, 1, 1, 300, 1},
      {"stored closed closes an open descriptor", 1, 0, 1, 0, 40, 0},
      {"stored open opens a closed descriptor", 1, 1, 0, 1, 40, 1},
      {"same state", 1, 1, 1, 1, 40, 1},
  };
  for (const auto& c : cases) {
    WindowManager fresh;
    ASSERT_EQ(allocWindowTables(), 1);
    WindowRecord s = storedRecord(c.storedOpen);
    s.valid = static_cast<std::int16_t>(c.valid);
    storedLayout()[0] = s;
    WindowSpec spec = specAt({300, 200, 150, 90});
    spec.open = static_cast<std::int16_t>(c.specOpen);
    ASSERT_EQ(createWindow(spec), 0);
    EXPECT_EQ(rec(0).open, c.open) << c.name;
    // x names the source, 300 for the descriptor and 40 for the stored record. As that record is
    // maximized, valid also serves as the expected maximized flag.
    EXPECT_EQ(rec(0).x, c.x) << c.name;
    EXPECT_EQ(rec(0).maximized, c.valid) << c.name;
    EXPECT_EQ(openCount(), c.openCount) << c.name;
    expectStackInvariant();
  }
}

}  // namespace
}  // namespace ui::windowTest
