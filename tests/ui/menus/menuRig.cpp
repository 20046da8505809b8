/*
 * Provides the sample menus and the small program that the menu tests run. MenuScreen sets up only
 * graphics, save-under and an empty menu table, for tests that call menu functions directly.
 * sampleProgram adds texts, a window, a status line and the mouse, then loops, passing keys and
 * mouse events to the menus. Handlers write what happened into ranIds() and programLog(), which
 * the tests read.
 */
#include "menuRig.h"

#include "pc/dos.h"
#include "ui/windows/popupArea.h"

namespace ui::menuTest {

namespace {

void recordRun(int id) { ranIds().push_back(id); }

// Titles get a handler too, since one without entries runs its own. The flags stay at their
// defaults, without the command flag that addEntry sets.
MenuItemSpec titleSpec(const char* text, const char* help) {
  MenuItemSpec spec;
  spec.text = text;
  spec.quickHelp = help;
  spec.onCommand = recordRun;
  return spec;
}

// Fills the caller's descriptor and leaves it filled. The parent and handler set once thus serve a
// whole menu, and the next entry starts from the values of the last.
int addEntry(MenuItemSpec& spec, const char* text, char hot, const char* help, bool enabled = true,
             int accelerator = 0) {
  spec.text = text;
  spec.hotLetter = static_cast<std::uint8_t>(hot);
  spec.quickHelp = help;
  spec.accelerator = static_cast<std::uint8_t>(accelerator);
  spec.flags = static_cast<std::uint8_t>(menuFlag::command | (enabled ? menuFlag::enabled : 0));
  return addMenuEntry(spec);
}

void drawStatus() {
  const int h = lineHeight();
  pc::setfillstyle(pc::SOLID_FILL, schemeColour(slot::statusBackground));
  // On 350 rows with a line height of 8 the band covers rows 339 to 349.
  pc::bar(0, pc::getmaxy() - h - 2, pc::getmaxx(), pc::getmaxy());
  pc::setcolor(schemeColour(slot::statusText));
  pc::settextjustify(pc::LEFT_TEXT, pc::BOTTOM_TEXT);
  pc::outtextxy(8, pc::getmaxy(), getStatusText());
}

void paintWindow(int, int width, int height, int) {
  pc::setfillstyle(pc::SOLID_FILL, pc::GREEN);
  pc::bar(0, 0, width, height);
  pc::setcolor(pc::BLACK);
  pc::line(0, 0, width, height);
}

void windowKey(int, int character, int extended) {
  ProgramLog& log = programLog();
  log.windowKeys.push_back(std::to_string(character) + "/" + std::to_string(extended));
  pc::ViewPort v;
  pc::getviewsettings(&v);
  const WindowRect& c = windowTable()[0].clientArea;
  // The flag is only ever cleared here, so one key with a wrong viewport shows up however many
  // correct ones follow.
  if (v.left != c.left || v.top != c.top || v.right != c.right || v.bottom != c.bottom) {
    log.keyViewportWasClient = false;
  }
}

void tick() {
  ProgramLog& log = programLog();
  ++log.ticks;
  if (menuActive()) {
    ++log.ticksWhileMenuOpen;
    // The refresh is tried under an open menu as well, and counted only if refreshWindow reports
    // that it drew.
    if (refreshWindow(0)) ++log.refreshesDrawnWhileOpen;
  } else if (refreshWindow(0)) {
    ++log.refreshesDrawn;
  }
}

// The pointer leads into the log's own string, so it does not outlast a change of that name.
const char* dumpName() { return programLog().dumpName.c_str(); }

// A one-pixel checkerboard, so that a shifted or missing restore shows.
constexpr char checkerboard[8] = {'\xAA', '\x55', '\xAA', '\x55', '\xAA', '\x55', '\xAA', '\x55'};

}  // namespace

std::vector<int>& ranIds() {
  static std::vector<int> ids;
  return ids;
}

// The order of the calls fixes the table slots: File 0, Edit 5, Run 9, Help 10. With singleTitle
// the ids of the other menus keep their defaults.
SampleIds buildSampleMenus() {
  SampleIds ids;
  ids.file = addMenuEntry(titleSpec("File", "Files"));
  MenuItemSpec entry;
  entry.parentId = static_cast<std::uint16_t>(ids.file);
  entry.onCommand = recordRun;
  ids.open = addEntry(entry, "Open", 'O', "Open a file", true, f3);
  ids.save = addEntry(entry, "Save", 'S', "Save the file", false, f2);
  // A separator is the previous descriptor with the empty text.
  entry.text = "";
  // It carries over the other values of Save too, among them the cleared enabled flag, so it
  // cannot be selected.
  ids.separator = addMenuEntry(entry);
  ids.quit = addEntry(entry, "Quit", 'Q', "Leave");
  if (programOptions().singleTitle) return ids;

  ids.edit = addMenuEntry(titleSpec("Edit", "Editing"));
  entry.parentId = static_cast<std::uint16_t>(ids.edit);
  ids.cut = addEntry(entry, "Cut", 't', "Cut it");
  ids.copy = addEntry(entry, "Copy", 'C', "Copy it");
  // The text is split because a hex escape takes every hex digit that follows, and b and e would
  // be read as part of it.
  ids.uber = addEntry(entry,
                      "\x9A"
                      "ber",
                      '\x9A', "About it");

  ids.run = addMenuEntry(titleSpec("Run", "Run at once"));

  ids.help = addMenuEntry(titleSpec(helpTitle, ""));
  entry.parentId = static_cast<std::uint16_t>(ids.help);
  ids.topic = addEntry(entry, "Topics", 'T', "Topics");
  ids.about = addEntry(entry, "Ab", 'A', "About");
  return ids;
}

// The caller owns the table that has just been made current and keeps it for as long as texts are
// needed.
std::unique_ptr<text::TextTable> sampleTexts() {
  auto texts = std::make_unique<text::TextTable>();
  texts->set(text::Category::text, 54, helpTitle);
  texts->set(text::Category::text, 224, nothingHint);
  texts->makeCurrent();
  return texts;
}

namespace {

void startGraphics(int scheme) {
  int driver = pc::DETECT, mode = 0;
  pc::initgraph(&driver, &mode);
  // Picks the 640 by 350 mode whatever was detected. Setting a mode resets the graphics settings,
  // so the text settings have to come after it.
  pc::setgraphmode(pc::VGAMED);
  selectColourScheme(scheme);
  applyTextSettings();
  updateDesktopArea();
}

}  // namespace

MenuScreen::MenuScreen(int scheme) {
  startGraphics(scheme);
  initSaveUnder();
  allocMenuTable();
}

ProgramLog& programLog() {
  static ProgramLog log;
  return log;
}

ProgramOptions& programOptions() {
  static ProgramOptions options;
  return options;
}

void sampleProgram() {
  uiTest::ToolkitRig kit;
  auto texts = sampleTexts();
  kit.statusLine = drawStatus;
  kit.store.dumpNameHook = dumpName;
  startGraphics(programOptions().scheme);
  initSaveUnder();
  allocWindowTables();
  allocMenuTable();
  programLog().ids = buildSampleMenus();

  pc::setfillpattern(checkerboard, pc::LIGHTBLUE);
  const DesktopArea& area = desktopArea();
  pc::bar(area.left, area.top, area.right, area.bottom);
  WindowSpec spec;
  spec.title = "Window";
  spec.x = 30;
  spec.y = 10;
  spec.width = 300;
  spec.height = 200;
  spec.onPaint = paintWindow;
  spec.onKey = windowKey;
  createWindow(spec);
  openWindow(0);
  setStatusText("Ready");
  drawStatus();
  drawMenuBar();
  initMouse();
  showMouseCursor();
  // Installed last, so that this handler cannot refresh window 0 before it has been created and
  // opened.
  kit.tick = tick;

  for (;;) {
    if (keyAvailable()) {
      const int c = readKey();
      // Character 0 announces an extended code as the next key; 255 stands for none. Both are read
      // before the popup check, so keys typed under a popup are dropped instead of reaching the
      // menus later.
      const int e = c == 0 ? readKey() : 255;
      if (!popupOpen()) menuKeyboard(c, e);
    }
    // The mouse is polled first in the condition, so polling goes on while a popup is open.
    if (pollMouse() != 0 && !popupOpen()) menuMouse();
  }
}

}  // namespace ui::menuTest
