/*
 * Runs a small toolkit console on the simulated machine and plays the user in front of it. run()
 * leaves the window list and the mode in file-level variables, because console() takes no
 * parameters, and then starts the driver. console() sets the toolkit up, creates the windows and
 * loops over keys and presses, while the test's actions feed the driver and let simulated time
 * pass. The callbacks report through static counters and a click log, which the constructor clears
 * for the next test.
 */
#include "interactionRig.h"

#include "pc/keyboard.h"
#include "ui/windows/popupArea.h"

namespace ui::interactionTest {

// Static because logClick, countTick and the drawing callbacks are free functions with no test
// object at hand.
std::string InteractionTest::clicks;
int InteractionTest::ticks = 0;
int InteractionTest::refreshesTried = 0;
int InteractionTest::refreshesDone = 0;
int InteractionTest::statusDrawings = 0;
int InteractionTest::fullRedraws = 0;

namespace {

using text::Category;

// Set by run() before the driver starts; console() reads both while it sets itself up.
std::vector<RigWindow> rigWindows;
bool rigFlipping = false;

void logClick(int window, int x, int y) {
  std::string& log = InteractionTest::clicks;
  // A blank goes between entries but not before the first, so two clicks read "1:295,-10
  // 1:295,421".
  if (!log.empty()) log += ' ';
  log += std::to_string(window) + ":" + std::to_string(x) + "," + std::to_string(y);
}

// Paints the whole client area and beyond it, which the clipping holds back.
void paintClient(int window, int width, int height, int) {
  // The 10 pixels of overshoot on each side would show as client colour on the frame if the
  // clipping were missing.
  pc::setfillstyle(pc::SOLID_FILL, clientColour(window));
  pc::bar(-10, -10, width + 10, height + 10);
}

void countTick() {
  ++InteractionTest::ticks;
  ++InteractionTest::refreshesTried;
  // The result is summed, so a tick whose refresh is held off raises refreshesTried alone.
  InteractionTest::refreshesDone += refreshWindow(0);
}

void drawStatusLine() {
  ++InteractionTest::statusDrawings;
  pc::setfillstyle(pc::SOLID_FILL, schemeColour(slot::statusBackground));
  // Both ends are inclusive, so the band is lineHeight() + 3 rows high. Clearing it first keeps a
  // shorter text from leaving the tail of a longer one.
  pc::bar(0, pc::getmaxy() - lineHeight() - 2, pc::getmaxx(), pc::getmaxy());
  pc::setcolor(schemeColour(slot::statusText));
  pc::outtextxy(8, pc::getmaxy(), getStatusText());
}

// The whole screen without the pointer: what the page-flipping mode's full
// redraw draws, and what the console shows at start. The menu bar stays an
// empty black band, so that pictures of the windows do not change with the
// menus' looks; the menus are laid out all the same.
void paintScreen() {
  pc::setfillstyle(pc::SOLID_FILL, pc::BLACK);
  pc::bar(0, 0, pc::getmaxx(), pc::getmaxy());
  layoutMenus();
  drawStatusLine();
  redrawAllWindows();
}

// Counts here and not in paintScreen, so that the console's own first painting is not taken for a
// redraw the toolkit asked for.
void fullRedraw() {
  ++InteractionTest::fullRedraws;
  paintScreen();
}

}  // namespace

void setRigTexts(text::TextTable& t) {
  t.set(Category::menu, 9, "Window");
  const char* entries[] = {"Open...", "Close...", "Bring to front...", "Maximize/restore...", "Size", "Move"};
  const char* letters[] = {"O", "C", "B", "x", "S", "M"};
  // Entry k uses number 10 + k in three categories: Size, with k = 4, is number 14 as menu text,
  // hot letter and help.
  for (int k = 0; k < 6; ++k) {
    t.set(Category::menu, 10 + k, entries[k]);
    t.set(Category::keys, 10 + k, letters[k]);
    t.set(Category::qhlp, 10 + k, entries[k]);
  }
  t.set(Category::text, 401, "Move: ");
  // Three blanks separate the four arrows of the hint, which the caller puts between these texts.
  for (int n = 402; n <= 404; ++n) t.set(Category::text, n, " ");
  t.set(Category::text, 405, " Enter");
  t.set(Category::text, 414, "Size: ");
  for (int n = 415; n <= 417; ++n) t.set(Category::text, n, " ");
  t.set(Category::text, 418, " C+");
  t.set(Category::text, 419, " C+");
  t.set(Category::text, 420, " Enter");
  t.set(Category::text, 225, "OK");
  t.set(Category::text, 228, "Cancel");
}

namespace {

// The console: set-up as the program's start-up does it, then the main
// loop's dispatch of keys and presses.
void console() {
  int driver = pc::DETECT, mode = 0;
  pc::initgraph(&driver, &mode);
  // Replaces the mode initgraph chose, since the tests' coordinates depend on a known screen size.
  pc::setgraphmode(rigFlipping ? pc::VGAMED : pc::VGAHI);
  selectColourScheme(1);
  applyTextSettings();
  updateDesktopArea();
  setPageFlipping(rigFlipping);
  allocWindowTables();
  initSaveUnder();
  allocMenuTable();
  initMouse();
  setStatusText("Ready");
  buildWindowMenu();
  // Creation follows the list, so Alpha, Beta and Gamma become windows 0, 1 and 2, the numbers the
  // tests use.
  for (const RigWindow& w : rigWindows) {
    WindowSpec spec;
    spec.title = w.title;
    spec.open = w.open ? 1 : 0;
    spec.x = static_cast<std::int16_t>(w.x);
    spec.y = static_cast<std::int16_t>(w.y);
    spec.width = static_cast<std::int16_t>(w.width);
    spec.height = static_cast<std::int16_t>(w.height);
    spec.minWidth = static_cast<std::int16_t>(w.minWidth);
    spec.minHeight = static_cast<std::int16_t>(w.minHeight);
    spec.onClick = logClick;
    spec.onPaint = paintClient;
    createWindow(spec);
  }
  paintScreen();
  showMouseCursor();
  // Installed after the windows exist, because countTick refreshes window 0.
  setTickHandler(countTick);
  for (;;) {
    if (keyAvailable()) {
      // An extended key arrives as 0 and then its code; both are read in one pass, or the code
      // would pass for a character next time. The key is taken from the buffer even with a popup
      // open, and is then dropped.
      const int c = readKey();
      const int e = c == 0 ? readKey() : menuKey::ordinary;
      if (!popupOpen()) menuKeyboard(c, e);
    }
    if (pollMouse() != 0 && !popupOpen()) {
      menuMouse();
      dispatchWindowMouse();
    }
  }
}

}  // namespace

// Places are relative to the desktop, whose top is row 27: Gamma, once opened, has the frame (100,
// 277)-(280, 397).
std::vector<RigWindow> threeWindows() {
  return {
      {"Alpha", true, 20, 20, 200, 150, 100, 60},
      {"Beta", true, 300, 100, 250, 180, 120, 80},
      {"Gamma", false, 100, 250, 180, 120, 100, 60},
  };
}

int clientColour(int window) {
  constexpr int colours[] = {pc::GREEN, pc::RED, pc::MAGENTA};
  // The colours repeat from the fourth window on; the index must not be negative.
  return colours[window % 3];
}

std::string show(int left, int top, int right, int bottom) {
  std::string text = "(";
  text += std::to_string(left) + "," + std::to_string(top) + ")-(" + std::to_string(right) + "," +
          std::to_string(bottom) + ")";
  return text;
}

std::string show(const WindowRect& r) { return show(r.left, r.top, r.right, r.bottom); }

InteractionTest::InteractionTest() {
  clicks.clear();
  // Statics outlive a test, so counts from the one before would carry over.
  ticks = refreshesTried = refreshesDone = statusDrawings = fullRedraws = 0;
  setRigTexts(texts);
  kit.statusLine = drawStatusLine;
}

// The program stops first, while everything it works on still exists.
InteractionTest::~InteractionTest() { driver.reset(); }

// The variables and the redraw hook must be in place before start(), which already runs the
// console's set-up.
void InteractionTest::run(std::vector<RigWindow> w, bool flipping) {
  rigWindows = std::move(w);
  rigFlipping = flipping;
  // Only the page-flipping mode redraws the desktop as a whole.
  if (flipping) kit.desktop = fullRedraw;
  driver = std::make_unique<sim::Driver>(tm, console);
  driver->start();
}

void InteractionTest::start(std::vector<RigWindow> w) { run(std::move(w), false); }
void InteractionTest::startFlipping(std::vector<RigWindow> w) { run(std::move(w), true); }

namespace {
constexpr std::uint64_t settleMs = 5;
}  // namespace

void InteractionTest::move(int x, int y) {
  driver->mouseMove(x, y);
  driver->advanceMs(settleMs);
}

void InteractionTest::down() {
  driver->mouseDown();
  driver->advanceMs(settleMs);
}

void InteractionTest::up() {
  driver->mouseUp();
  driver->advanceMs(settleMs);
}

void InteractionTest::click(int x, int y) {
  move(x, y);
  down();
  up();
}

void InteractionTest::key(std::uint8_t ch) {
  driver->key(ch);
  driver->advanceMs(settleMs);
}

void InteractionTest::extendedKey(std::uint8_t code) {
  driver->extendedKey(code);
  driver->advanceMs(settleMs);
}

// With equal start and end points this is a press released in place, which several tests rely on.
void InteractionTest::drag(int x0, int y0, int x1, int y1) {
  move(x0, y0);
  down();
  move(x1, y1);
  up();
}

// The tests pass small letters although setRigTexts stores most hot letters as capitals.
void InteractionTest::windowMenu(char hotLetter) {
  extendedKey(pc::Keyboard::altLetterScan('W'));
  key(static_cast<std::uint8_t>(hotLetter));
}

// Looks up the owner of each stack position from 0 up, skipping closed windows. "1 0" means Beta
// below and Alpha on top; no open window gives an empty string.
std::string InteractionTest::stackOrder() const {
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

// Compares the low byte of id, so 0x0205 would find the entry whose id is 5. An unknown id records
// a test failure and returns false, and the test goes on.
bool InteractionTest::entryEnabled(int id) const {
  for (int k = 0; k < menuTableSize; ++k) {
    const MenuItem& m = menuTable()[k];
    if (m.inUse() && m.isCommand() && m.id == (id & 0xFF)) return m.enabled();
  }
  ADD_FAILURE() << "no entry with id " << id;
  return false;
}

}  // namespace ui::interactionTest
