#include <gtest/gtest.h>

#include <string>

#include "console/consoleFixture.h"
#include "pc/keyboard.h"
#include "ui/display/colourSchemes.h"
#include "ui/windows/popupArea.h"
#include "ui/windows/windowManager.h"

namespace apptest {
namespace {
// Apart from the names of the test files this one may be compiled with.
namespace windowRunTest {

constexpr std::uint8_t enter = 13;

std::string show(int left, int top, int right, int bottom) {
  std::string text = "(";
  text += std::to_string(left) + "," + std::to_string(top) + ")-(" + std::to_string(right) + "," +
          std::to_string(bottom) + ")";
  return text;
}
std::string frameOf(const ui::WindowRecord& w) {
  return show(w.frameLeft, w.frameTop, w.frameRight, w.frameBottom);
}

// The console with both main windows open (the configuration window on
// top), dragged and clicked as a user does with the mouse.
class WindowConsole {
 public:
  WindowConsole() {
    console.withLanguage().withSettings();
    console.machine().writeFile(layoutName, windowLayout(true, true));
    console.start();
  }

  sim::Driver& user() { return console.driver(); }
  const ui::WindowRecord& window(int i) { return ui::windowTable()[i]; }
  int charges() { return console.program().lineGrid.charges.window; }
  int configuration() { return console.program().lineGrid.configuration.window; }
  // The driver hands over at the first poll that finds nothing new, which
  // may fall between the two reads with which a press starts; a few
  // milliseconds after each step let the program take it in and wait in the
  // loop that wants the next one.
  void drag(int x0, int y0, int x1, int y1) {
    user().mouseMove(x0, y0);
    user().mouseDown();
    user().advanceMs(settle);
    user().mouseMove(x1, y1);
    user().advanceMs(settle);
    user().mouseUp();
    user().advanceMs(settle);
  }
  static constexpr int settle = 5;
  // Opens the window menu (Alt+W) and types an entry's hot letter.
  void windowMenu(char hotLetter) {
    user().altKey('w');
    user().key(static_cast<std::uint8_t>(hotLetter));
  }

  Console console;
};

TEST(WindowRun, AWindowMovesByItsTitleBarAndStaysInsideTheDesktop) {
  WindowConsole run;
  const int w = run.configuration();
  ASSERT_EQ(ui::activeWindow(), w);
  const ui::WindowRecord start = run.window(w);
  const ui::DesktopArea desktop = ui::desktopArea();
  const int grabX = (start.frameLeft + start.frameRight) / 2, grabY = start.frameTop + start.titleHeight - 2;

  run.drag(grabX, grabY, grabX - 20, grabY - 3);
  EXPECT_EQ(frameOf(run.window(w)),
            show(start.frameLeft - 20, start.frameTop - 3, start.frameRight - 20, start.frameBottom - 3));
  EXPECT_EQ(run.window(w).x, start.frameLeft - 20 - desktop.left);
  EXPECT_EQ(run.window(w).y, start.frameTop - 3 - desktop.top);
  // The screen shows the window at its new place: its focus frame runs
  // down the new left edge, and its client area covers the old one.
  const int middleY = (start.frameTop + start.frameBottom) / 2;
  EXPECT_EQ(run.console.screen().at(start.frameLeft - 20, middleY), ui::colourSchemes[1][ui::slot::focus]);
  EXPECT_EQ(run.console.screen().at(start.frameLeft, middleY), ui::colourSchemes[1][ui::slot::window]);

  // Dragged far past the right and top edges, it stops at them.
  const ui::WindowRecord moved = run.window(w);
  run.drag(grabX - 20, grabY - 3, 639, 0);
  const int width = moved.frameRight - moved.frameLeft, height = moved.frameBottom - moved.frameTop;
  EXPECT_EQ(frameOf(run.window(w)),
            show(desktop.right - width, desktop.top, desktop.right, desktop.top + height));
}

TEST(WindowRun, AWindowResizesByItsBordersWithinTheDesktopAndItsMinimum) {
  WindowConsole run;
  const int w = run.configuration();
  const ui::WindowRecord start = run.window(w);
  const ui::DesktopArea desktop = ui::desktopArea();
  const int middleY = (start.frameTop + start.frameBottom) / 2;

  // The left border pulled past the screen's edge stops at the desktop's.
  run.drag(start.frameLeft + 1, middleY, 0, middleY);
  EXPECT_EQ(frameOf(run.window(w)), show(desktop.left, start.frameTop, start.frameRight, start.frameBottom));
  EXPECT_EQ(run.window(w).width, start.frameRight - desktop.left);

  // Pulled in by more than the minimum width allows, it snaps to exactly
  // the minimum from the right border.
  run.drag(desktop.left + 1, middleY, desktop.left + 200, middleY);
  EXPECT_EQ(frameOf(run.window(w)),
            show(start.frameRight - start.minWidth, start.frameTop, start.frameRight, start.frameBottom));

  // The bottom border pulled onto the status line stops at the desktop's
  // bottom.
  const int middleX = (run.window(w).frameLeft + run.window(w).frameRight) / 2;
  run.drag(middleX, start.frameBottom - 1, middleX, 349);
  EXPECT_EQ(run.window(w).frameBottom, desktop.bottom);
  EXPECT_EQ(run.window(w).frameTop, start.frameTop);
}

TEST(WindowRun, TheWindowMenuCommands) {
  WindowConsole run;
  const int charges = run.charges(), configuration = run.configuration();

  // Two windows to close: a choice list asks which; Enter takes the first.
  run.windowMenu('c');
  ASSERT_TRUE(ui::popupOpen()) << "no choice list";
  EXPECT_TRUE(run.console.screen().showsText("Close window...", ui::colourSchemes[1][ui::slot::dialogText]));
  run.user().key(enter);
  EXPECT_FALSE(ui::popupOpen());
  EXPECT_EQ(run.window(charges).open, 0);

  // Two windows to open, the help window and the call-charge window: the
  // second row of the list opens the call-charge window, on top.
  run.windowMenu('o');
  ASSERT_TRUE(ui::popupOpen()) << "no choice list";
  run.user().extendedKey(pc::Keyboard::DOWN);
  run.user().key(enter);
  EXPECT_FALSE(ui::popupOpen());
  EXPECT_EQ(run.window(charges).open, 1);
  EXPECT_EQ(ui::activeWindow(), charges);

  // One window behind the active one: bring to front takes it at once.
  run.windowMenu('b');
  EXPECT_EQ(ui::activeWindow(), configuration);

  // Move by keys: the only other window is maximized, so the list offers
  // only the configuration window; two steps left and Enter move it 16
  // pixels.
  run.windowMenu('x');
  run.user().key(enter);
  ASSERT_EQ(run.window(charges).maximized, 1) << "the first window of the list was not maximized";
  const ui::WindowRecord before = run.window(configuration);
  run.windowMenu('m');
  run.user().extendedKey(pc::Keyboard::LEFT);
  run.user().extendedKey(pc::Keyboard::LEFT);
  run.user().key(enter);
  EXPECT_EQ(frameOf(run.window(configuration)),
            show(before.frameLeft - 16, before.frameTop, before.frameRight - 16, before.frameBottom));
  EXPECT_FALSE(run.user().ended());
}

}  // namespace windowRunTest
}  // namespace
}  // namespace apptest
