/*
 * Drives the host's window on a virtual X display by putting SDL events in the queue, as real keys
 * and buttons would. start opens the window and a machine on it, key and middleButton queue
 * events, and typed lets the backend handle them and returns what reached the program's keyboard.
 * Until the backend polls, a queued key has no effect, so files and keystrokes are checked after
 * typed. Screenshots go to the current directory, which is a temporary one during a test.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hostWindow/screenshot.h"
#include "hostWindow/windowBackend.h"
#include "pc/bgi.h"
#include "pc/machine.h"
#include "sim/png.h"
#include "sim/tempDirectory.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogs.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/toolkitRig.h"
#include "ui/windows/saveUnder.h"
#include "virtualDisplay.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// The host's screenshot and paste keys, on a real X display (the clipboard
// and the primary selection need one).
class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    // Has to come before the backend is created, so that SDL opens its window on the virtual
    // display.
    display.use();
    oldDirectory = fs::current_path();
    fs::current_path(directory.path());
  }
  void TearDown() override {
    // The machine was built on the backend and refers to it, so it has to go first. The old
    // directory is restored while the temporary one still exists, before the members are
    // destroyed.
    machine.reset();
    backend.reset();
    fs::current_path(oldDirectory);
  }

  // A machine with its window open on `adapter` in `driver`/`mode`.
  // The window stays open from one machine to the next: SDL's video is
  // started once a test, as the program starts it once a run.
  void start(pc::Adapter adapter, int driver, int mode) {
    machine.reset();
    if (!backend) {
      std::string error;
      backend = WindowBackend::create(error);
      ASSERT_TRUE(backend) << error;
    }
    machine = std::make_unique<pc::Machine>(*backend, pc::MachineConfig{adapter});
    // The graphics mode is set before the first picture is presented; the window is expected to
    // exist once that is done.
    machine->graphics().initgraph(driver, mode);
    backend->presentNow(*machine);
    ASSERT_NE(backend->window(), nullptr);
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  }

  void key(SDL_Keycode sym, std::uint16_t modifiers, bool repeat = false) {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      // A held key sends further presses without a release between them, so a repeat queues the
      // press alone.
      if (repeat && type == SDL_KEYUP) continue;
      SDL_Event event{};
      event.type = type;
      event.key.keysym.sym = sym;
      event.key.keysym.mod = modifiers;
      event.key.repeat = repeat;
      SDL_PushEvent(&event);
    }
  }
  void middleButton(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_MIDDLE;
    event.button.x = 100;
    event.button.y = 100;
    SDL_PushEvent(&event);
  }
  std::vector<int> typed() {
    // One poll handles the events queued so far. The loop then empties the keyboard, so the next
    // call starts with nothing left over.
    backend->inputPoll(*machine, false);
    std::vector<int> codes;
    while (!machine->keyboard().empty()) codes.push_back(machine->keyboard().read());
    return codes;
  }
  std::vector<fs::path> screenshots() {
    std::vector<fs::path> files;
    // Lists everything in the directory, whatever its name, so a leftover temporary file would be
    // counted too. The iterator promises no order, hence the sorting.
    for (const auto& entry : fs::directory_iterator(directory.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }

  VirtualDisplay display;
  sim::TempDirectory directory;
  fs::path oldDirectory;
  std::unique_ptr<WindowBackend> backend;
  std::unique_ptr<pc::Machine> machine;
};

TEST_F(CaptureTest, ShiftF11WritesTheVisiblePagePixelForPixel) {
  const struct {
    const char* name;
    pc::Adapter adapter;
    int driver, mode, width, height;
  } screens[] = {
      {"EGA-sized VGA", pc::Adapter::vga, pc::VGA, pc::VGAMED, 640, 350},
      {"VGA", pc::Adapter::vga, pc::VGA, pc::VGAHI, 640, 480},
      {"Hercules", pc::Adapter::hercules, pc::HERCMONO, pc::HERCMONOHI, 720, 348},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.name);
    // The pictures of the screen before are removed, so that exactly one file is expected again.
    for (const auto& file : screenshots()) fs::remove(file);
    start(s.adapter, s.driver, s.mode);
    pc::Graphics& g = machine->graphics();
    // Every colour in stripes, with single pixels at the corners, on the
    // visible page; the page drawn on but not shown must not appear.
    for (int colour = 0; colour < 16; ++colour) {
      g.setfillstyle(pc::SOLID_FILL, colour);
      // Sixteen stripes of 40 pixels fill a width of 640; colour 3, for instance, covers columns
      // 120 to 159. On the 720 pixels of Hercules the last 80 columns stay free of them.
      g.bar(colour * 40, 0, colour * 40 + 39, g.getmaxy());
    }
    g.putpixel(0, 0, pc::WHITE);
    g.putpixel(g.getmaxx(), g.getmaxy(), pc::WHITE);
    // Drawing goes to page 1 while page 0 remains the visible one, so a screenshot of the wrong
    // page would come out red.
    if (g.pageCount() > 1) {
      g.setactivepage(1);
      g.setfillstyle(pc::SOLID_FILL, pc::RED);
      g.bar(0, 0, g.getmaxx(), g.getmaxy());
      g.setactivepage(0);
    }

    key(SDLK_F11, KMOD_LSHIFT);
    // The poll inside typed is what takes the screenshot, so the files are listed after it. The
    // empty result shows that the key was kept from the program.
    EXPECT_TRUE(typed().empty()) << "the key reaches the program";
    const auto files = screenshots();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].filename().string().starts_with("pbxcon-")) << files[0];
    const auto picture = sim::readPng(files[0].string());
    ASSERT_TRUE(picture) << files[0];
    EXPECT_EQ(picture->width, s.width);
    EXPECT_EQ(picture->height, s.height);
    EXPECT_TRUE(picture->rgb == sim::screenImage(g, g.visualPage()).rgb) << "pixels differ";
  }
}

// Two screenshots in one second keep both; a held key takes one. Without
// Shift only, F11 is no screenshot key.
TEST_F(CaptureTest, EachScreenshotGetsAFileOfItsOwn) {
  start(pc::Adapter::vga, pc::VGA, pc::VGAMED);
  std::tm when{};
  when.tm_year = 2026 - 1900;
  // Months count from 0, so 11 is the 12 in the file names below.
  when.tm_mon = 11;
  when.tm_mday = 16;
  when.tm_hour = 22;
  when.tm_min = 30;
  when.tm_sec = 15;
  const auto first = writeScreenshot(machine->graphics(), directory.path(), when);
  // The same time is passed again on purpose: the name is then taken, and the second file has to
  // get the suffix -2.
  const auto second = writeScreenshot(machine->graphics(), directory.path(), when);
  ASSERT_TRUE(first.written) << first.error;
  ASSERT_TRUE(second.written) << second.error;
  EXPECT_EQ(first.path.filename(), "pbxcon-2026-12-16-223015.png");
  EXPECT_EQ(second.path.filename(), "pbxcon-2026-12-16-223015-2.png");
  EXPECT_EQ(screenshots().size(), 2u) << "no temporary file is left";

  for (const auto& file : screenshots()) fs::remove(file);
  key(SDLK_F11, KMOD_LSHIFT);
  key(SDLK_F11, KMOD_LSHIFT, true);
  key(SDLK_F11, KMOD_LSHIFT | KMOD_LCTRL);
  // Handles all three keys at once. The first press writes a file, while the repeat and the press
  // with Ctrl held as well must add none.
  typed();
  EXPECT_EQ(screenshots().size(), 1u);
}

TEST_F(CaptureTest, AFailedScreenshotSaysSoInOneLine) {
  start(pc::Adapter::vga, pc::VGA, pc::VGAMED);
  const fs::path gone = directory.path() / "gone";
  fs::create_directory(gone);
  fs::current_path(gone);
  // The current directory itself is removed, so there is no place left to write the screenshot to.
  fs::remove(gone);
  // Starts before typed handles the key, since the message is written during that poll.
  testing::internal::CaptureStderr();
  key(SDLK_F11, KMOD_RSHIFT);
  EXPECT_TRUE(typed().empty());
  const std::string error = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(error.starts_with("pbxcon: cannot write the screenshot")) << error;
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
}

// Gives a braced list a type to compare with and turns its characters into ints. The call's
// parentheses also keep the list's commas from splitting the arguments of EXPECT_EQ.
std::vector<int> bytes(std::initializer_list<int> list) { return list; }

TEST_F(CaptureTest, ShiftInsertTypesTheClipboardsFirstLineInCodePage437) {
  start(pc::Adapter::vga, pc::VGA, pc::VGAMED);
  // The clipboard holds UTF-8: C3 BC is ü, 81 in the code page, and C3 9F is ß, E1 there. Tabs and
  // characters without a code are left out, and a text that opens with a line end types nothing.
  // The euro case is split into two literals because the b after \xAC would be read as another hex
  // digit.
  const struct {
    const char* clipboard;
    std::vector<int> keys;
  } cases[] = {
      {"Z\xC3\xBCrich 0301234",
       bytes({'Z', 0x81, 'r', 'i', 'c', 'h', ' ', '0', '3', '0', '1', '2', '3', '4'})},
      {"a\xE2\x82\xAC"
       "b\r\nsecond line",
       bytes({'a', 'b'})},  // no euro sign in the code page
      {"\tx\xC3\x9F\nz", bytes({'x', 0xE1})},
      {"\ntext", bytes({})},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(SDL_SetClipboardText(c.clipboard), 0) << SDL_GetError();
    key(SDLK_INSERT, KMOD_LSHIFT);
    EXPECT_EQ(typed(), c.keys) << c.clipboard;
  }
  // Insert alone is still the program's key.
  key(SDLK_INSERT, KMOD_NONE);
  // An extended key arrives as two codes, a 0 and then the key's own.
  EXPECT_EQ(typed(), bytes({0, pc::Keyboard::INS}));
}

TEST_F(CaptureTest, TheMiddleButtonTypesThePrimarySelectionAndClicksNothing) {
  start(pc::Adapter::vga, pc::VGA, pc::VGAMED);
  // The clipboard gets a different text from the selection, so a paste from the wrong one would be
  // noticed.
  ASSERT_EQ(SDL_SetClipboardText("clipboard"), 0) << SDL_GetError();
  ASSERT_EQ(SDL_SetPrimarySelectionText("Z\xC3\xBCrich 0301234\n"), 0) << SDL_GetError();
  middleButton(SDL_MOUSEBUTTONDOWN);
  EXPECT_EQ(typed(), bytes({'Z', 0x81, 'r', 'i', 'c', 'h', ' ', '0', '3', '0', '1', '2', '3', '4'}));
  // The press is used up by the paste, so the program must not see a button held down.
  EXPECT_EQ(machine->mouse().buttons(), 0) << "the press reached the mouse driver";
  middleButton(SDL_MOUSEBUTTONUP);
  EXPECT_TRUE(typed().empty()) << "the release pasted again";
}

// The program's own entry field on the real window: the pasted line becomes
// its text, and the line's end is no Enter (the field stays open until the
// Enter typed after it).
TEST_F(CaptureTest, APasteIntoAnEntryFieldBecomesItsText) {
  start(pc::Adapter::vga, pc::VGA, pc::VGAMED);
  uiTest::ToolkitRig kit;
  for (const auto& [n, s] : {std::pair{225, "OK"}, std::pair{228, "Cancel"}}) {
    kit.texts.set(text::Category::text, n, s);
  }
  ui::selectColourScheme(1);
  ui::applyTextSettings();
  // The save-under store is set up before the field is opened and released at the end of the test.
  ASSERT_NE(ui::initSaveUnder(), 0);
  ui::initMouse();

  ASSERT_EQ(SDL_SetClipboardText("Z\xC3\xBCrich 0301234\n"), 0) << SDL_GetError();
  // Both keys are queued before editField is called, because it does not return until the entry is
  // finished; the Enter has to be waiting already.
  key(SDLK_INSERT, KMOD_LSHIFT);
  key(SDLK_RETURN, KMOD_NONE);
  char buffer[40] = "";
  EXPECT_EQ(ui::editField("Name:", buffer, 30, ui::anyCharacter), 1);
  // The \x81 ends before the r, which is no hex digit, so the literal needs no split here.
  EXPECT_STREQ(buffer, "Z\x81rich 0301234");
  ui::freeSaveUnder();
}

}  // namespace
}  // namespace host
