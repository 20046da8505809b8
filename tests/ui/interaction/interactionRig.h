#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pc/bgi.h"
#include "sim/driver.h"
#include "sim/testMachine.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/listBox.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/interaction/windowInteraction.h"
#include "ui/menus/menus.h"
#include "ui/toolkitRig.h"
#include "ui/windows/saveUnder.h"
#include "ui/windows/windowManager.h"

namespace ui::interactionTest {

// A window of the rig: title, whether it starts open, its place relative to
// the desktop area, its size and its minimum size.
struct RigWindow {
  const char* title;
  bool open;
  int x, y, width, height, minWidth, minHeight;
};

// The three windows most tests start with: Alpha and Beta open (Beta on top,
// so active), Gamma closed. On the 640 x 480 screen the desktop area runs
// from (0, 27) to (639, 467), so Alpha's frame is (20, 47)-(220, 197) and
// Beta's (300, 127)-(550, 307).
std::vector<RigWindow> threeWindows();

// A console as the toolkit builds it, running on the test machine under the
// lockstep driver: the 640 x 480 VGA mode (one page, no page flipping) in
// colour scheme 1, the mouse, save-under, the window manager with the rig's
// windows, the menu bar with the window menu, and a loop that passes keys
// to menuKeyboard and presses to menuMouse and dispatchWindowMouse, as the
// main loop does. Each window paints its client area in its own colour and
// logs its clicks; the tick handler counts ticks and tries to refresh Alpha.
class InteractionTest : public testing::Test {
 public:
  InteractionTest();
  ~InteractionTest() override;

  // Starts the console with these windows; runs until it polls idle.
  void start(std::vector<RigWindow> windows = threeWindows());
  // Starts the console in the 640 x 350 mode with two pages, where every
  // change is drawn by the full screen redraw, counted in fullRedraws.
  void startFlipping(std::vector<RigWindow> windows = threeWindows());

  // The user's actions. The driver stops the program at the first poll
  // that finds nothing new, which can fall between two reads of the mouse,
  // before the second one has taken in what changed; each action therefore
  // lets a few milliseconds pass, so that the program has read it and waits
  // in the loop that wants the next one.
  void move(int x, int y);
  void down();
  void up();
  void click(int x, int y);
  void key(std::uint8_t ch);
  void extendedKey(std::uint8_t code);
  // Presses at (x0, y0), moves to (x1, y1) and releases there.
  void drag(int x0, int y0, int x1, int y1);
  // Opens the window menu with Alt+W and types an entry's hot letter.
  void windowMenu(char hotLetter);
  void advanceTicks(std::uint32_t n) { driver->advanceTicks(n); }

  const WindowRecord& rec(int i) const { return windowTable()[i]; }
  static WindowRect frame(const WindowRecord& r) {
    return {r.frameLeft, r.frameTop, r.frameRight, r.frameBottom};
  }
  WindowRect frame(int i) const { return frame(rec(i)); }
  // The stacking order, bottom first: "0 1".
  std::string stackOrder() const;
  // Whether the window-menu entry with this id is enabled.
  bool entryEnabled(int id) const;
  int pixel(int x, int y) const { return tm.pixel(x, y); }
  const pc::Graphics& graphics() { return tm.machine().graphics(); }

  // What the console records: each click as "window:x,y", space separated;
  // the ticks met; the refreshes of Alpha the tick asked for and got; the
  // status line drawings; the full redraws of the page-flipping mode.
  static std::string clicks;
  static int ticks;
  static int refreshesTried;
  static int refreshesDone;
  static int statusDrawings;
  static int fullRedraws;

  sim::TestMachine tm;
  uiTest::ToolkitRig kit;
  text::TextTable& texts = kit.texts;
  WindowManager& windows = kit.windows;
  Menus& menus = kit.menus;
  ListBox& list = kit.listBox;
  WindowInteraction& interaction = kit.interaction;

 private:
  void run(std::vector<RigWindow> windows, bool flipping);

  std::unique_ptr<sim::Driver> driver;
};

// Puts the texts the rig's console uses into `t`: the window menu "Window"
// with Open... (O), Close... (C), Bring to front... (B), Maximize/restore...
// (x), Size (S) and Move (M); the hints "Move: " and "Size: " with single
// blanks between the arrows, " C+" before the Ctrl arrows and " Enter" at
// the end; OK and Cancel.
void setRigTexts(text::TextTable& t);

// The colour a window paints its client area with.
int clientColour(int window);

// A rectangle as "(left,top)-(right,bottom)", for comparisons that read well.
std::string show(const WindowRect& r);
std::string show(int left, int top, int right, int bottom);

}  // namespace ui::interactionTest
