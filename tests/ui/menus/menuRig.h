#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pc/bgi.h"
#include "sim/testMachine.h"
#include "text/textTable.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/menus/menus.h"
#include "ui/toolkitRig.h"
#include "ui/windows/saveUnder.h"
#include "ui/windows/windowManager.h"

namespace ui::menuTest {

// The texts the menus look up: TEXT 54 names the right-aligned menu, TEXT
// 224 is the hint shown while the pointer is on nothing that can be chosen.
inline constexpr const char* helpTitle = "Help";
inline constexpr const char* nothingHint = "Choose nothing";

// The ids of the sample menus, as addMenuEntry gave them.
struct SampleIds {
  int file = -1, open = -1, save = -1, separator = -1, quit = -1;
  int edit = -1, cut = -1, copy = -1, uber = -1;
  int run = -1;
  int help = -1, topic = -1, about = -1;
};

// The sample menu bar, in bar order:
//   File: Open (O, accelerator F3), Save (S, disabled, accelerator F2), a
//         separator, Quit (Q)
//   Edit: Cut (t), Copy (C), "Uber" with a capital U umlaut (hot letter U umlaut)
//   Run:  no entries, a handler of its own
//   Help: (TEXT 54, right-aligned) Topics, About
// Every handler appends its id to ranIds().
SampleIds buildSampleMenus();
std::vector<int>& ranIds();

constexpr int f2 = 60;
constexpr int f3 = 61;

// A text table holding the texts above, made current. Made after the
// toolkit rig, whose own empty table it takes over from.
std::unique_ptr<text::TextTable> sampleTexts();

// Graphics in the 640 x 350 mode with a fresh toolkit, its save-under store
// and menu table set up, for tests that call the menu operations directly.
struct MenuScreen {
  explicit MenuScreen(int scheme = 1);
  sim::TestMachine machine;
  uiTest::ToolkitRig kit;
  std::unique_ptr<text::TextTable> texts = sampleTexts();
  Display& display = kit.display;
  Input& input = kit.input;
  SaveUnder& store = kit.store;
  Menus& menus = kit.menus;
};

// What the sample program below did, for the test to read while the
// program waits at a poll.
struct ProgramLog {
  SampleIds ids;
  // Keys the active window's key handler received, as "c/e", and whether
  // its viewport was its client area then.
  std::vector<std::string> windowKeys;
  bool keyViewportWasClient = true;
  int ticks = 0;
  int ticksWhileMenuOpen = 0;
  // refreshWindow calls from the tick that drew while a menu was open.
  int refreshesDrawnWhileOpen = 0;
  int refreshesDrawn = 0;
  std::string dumpName = "MENUDUMP";
};
ProgramLog& programLog();

// The program's set-up: colour scheme and whether to build only the File
// menu (a bar with a single title).
struct ProgramOptions {
  int scheme = 1;
  bool singleTitle = false;
};
ProgramOptions& programOptions();

// The sample program: the desktop filled with a pattern, one open window with
// a key handler, the status line, the sample menus on the bar and a main
// loop that hands keys and presses to the menus as the program's own does.
// The tick asks the window to redraw on every timer tick.
void sampleProgram();

// The rectangle of the open File pull-down and where its entries stand.
constexpr int fileLeft = 10, fileTop = 27, fileRight = 62, fileBottom = 78;
constexpr int openBaseline = 42, saveBaseline = 55, separatorBaseline = 59, quitBaseline = 73;
// The titles' left ends on the bar; the bar's titles have baseline 25.
constexpr int fileX = 20, editX = 72, runX = 124, helpX = 599;
constexpr int titleBaseline = 25;

}  // namespace ui::menuTest
