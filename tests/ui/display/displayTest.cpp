/*
 * Exercises the display state through the free functions that set it and read it back: colour
 * schemes, text settings, the desktop area and page flipping. These functions work on the current
 * Display object, so each test constructs one before calling them. Tests that depend on the
 * adapter or its mode first build a Screen, which turns graphics on, and the Display after it.
 * Results are read from getters, from the scheme field or from pixels of the simulated screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "pc/bgi.h"
#include "sim/testMachine.h"
#include "ui/display/display.h"

namespace ui {
namespace {

// A test machine with graphics on in one mode of its adapter.
struct Screen {
  // Detection picks the driver that fits the adapter, and setgraphmode then replaces the detected
  // mode, so mode must be a number belonging to that adapter's driver.
  Screen(pc::Adapter adapter, int mode) : machine(sim::TestMachineConfig{adapter}) {
    int driver = pc::DETECT, detected = 0;
    pc::initgraph(&driver, &detected);
    pc::setgraphmode(mode);
  }
  // As a member it is constructed before the constructor body runs, so the machine exists by the
  // time initgraph is called.
  sim::TestMachine machine;
};

TEST(ColourSchemes, SchemeZeroIsTheMonochromeTable) {
  Display display;
  // Written out in full rather than taken from colourSchemes, so a changed entry in that table
  // shows up here.
  const int expected[colourSlotCount] = {0, 15, 15, 0,  0, 0,  15, 15, 0,  15, 0,  0,
                                         0, 15, 15, 15, 0, 15, 0,  0,  15, 0,  15, 0};
  selectColourScheme(0);
  EXPECT_EQ(colourMode(), 0);
  for (int s = 0; s < colourSlotCount; ++s) EXPECT_EQ(schemeColour(s), expected[s]) << "slot " << s;
}

TEST(ColourSchemes, SelectingCopiesTheSchemeAndIgnoresOtherNumbers) {
  Display display;
  for (int k = 0; k < colourSchemeCount; ++k) {
    SCOPED_TRACE(k);
    selectColourScheme(k);
    EXPECT_EQ(colourMode(), k);
    EXPECT_EQ(display.scheme, colourSchemes[k]);
  }
  // A few slots that tell the colour schemes apart.
  selectColourScheme(2);
  EXPECT_EQ(schemeColour(slot::desktop), 3);
  EXPECT_EQ(schemeColour(slot::menuBackground), 1);
  EXPECT_EQ(schemeColour(slot::menuHotKey), 14);
  // Refused numbers must leave scheme 2 from above in use, both its number and its copied colours.
  for (int k : {4, -1, 100}) {
    SCOPED_TRACE(k);
    selectColourScheme(k);
    EXPECT_EQ(colourMode(), 2);
    EXPECT_EQ(display.scheme, colourSchemes[2]);
  }
  // Slots run from 0 to colourSlotCount - 1; an index just outside either end reads as colour 0.
  EXPECT_EQ(schemeColour(-1), 0);
  EXPECT_EQ(schemeColour(colourSlotCount), 0);
}

// A colour scheme on a two-colour screen would draw text and background
// alike; there the monochrome scheme stays in use while the chosen one is
// kept for a colour screen.
TEST(ColourSchemes, ATwoColourScreenDrawsMonochromeAndKeepsTheChoice) {
  struct Case {
    const char* name;
    pc::Adapter adapter;
    int mode;
    bool colours;
  };
  const Case cases[] = {
      {"vga", pc::Adapter::vga, pc::VGAMED, true},
      {"ega", pc::Adapter::ega, pc::EGAHI, true},
      {"hercules", pc::Adapter::hercules, pc::HERCMONOHI, false},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < colourSchemeCount; ++k) {
      SCOPED_TRACE(std::string(c.name) + " scheme " + std::to_string(k));
      Screen screen(c.adapter, c.mode);
      Display display;
      selectColourScheme(k);
      // With k = 2, VGA reports 2 from both getters, while Hercules reports monochromeScheme as in
      // use and 2 as chosen.
      const int inUse = c.colours ? k : monochromeScheme;
      EXPECT_EQ(screenHasColours(), c.colours);
      EXPECT_EQ(colourMode(), inUse);
      EXPECT_EQ(display.scheme, colourSchemes[inUse]);
      EXPECT_EQ(chosenColourMode(), k);
    }
  }
  // Before graphics are on, a scheme is taken as asked for.
  Display display;
  selectColourScheme(2);
  EXPECT_EQ(colourMode(), 2);
}

TEST(TextSettings, LineHeightAndDesktopAreaFollowTheScreen) {
  struct Case {
    const char* name;
    pc::Adapter adapter;
    int mode;
    DesktopArea area;
  };
  // The area starts at row 27 and ends 12 rows above the last one: 349 - 12 = 337, 479 - 12 = 467
  // and 347 - 12 = 335. It spans the full width.
  const Case cases[] = {
      {"vga 640x350", pc::Adapter::vga, pc::VGAMED, {0, 27, 639, 337}},
      {"vga 640x480", pc::Adapter::vga, pc::VGAHI, {0, 27, 639, 467}},
      {"hercules", pc::Adapter::hercules, pc::HERCMONOHI, {0, 27, 719, 335}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen(c.adapter, c.mode);
    Display display;
    // Another font, direction and size are set first, so the expected height of 8 does not rest on
    // untouched defaults.
    pc::settextstyle(pc::SMALL_FONT, pc::VERT_DIR, 4);
    applyTextSettings();
    EXPECT_EQ(lineHeight(), 8);
    updateDesktopArea();
    const DesktopArea& area = desktopArea();
    EXPECT_EQ(area.left, c.area.left);
    EXPECT_EQ(area.top, c.area.top);
    EXPECT_EQ(area.right, c.area.right);
    EXPECT_EQ(area.bottom, c.area.bottom);
    EXPECT_EQ(screenMaxX(), c.area.right);
  }
}

TEST(TextSettings, TextStandsOnItsBottomLeftCorner) {
  Screen screen(pc::Adapter::vga, pc::VGAMED);
  Display display;
  // If this justification stayed in effect, the block would hang below row 50 and the check of row
  // 51 would fail.
  pc::settextjustify(pc::CENTER_TEXT, pc::TOP_TEXT);
  applyTextSettings();
  pc::setcolor(pc::WHITE);
  pc::outtextxy(100, 50, "\xDB");  // a full block: ink on every pixel of its cell
  // The 8 x 8 cell covers columns 100 to 107 and rows 43 to 50, so rows 42 and 51 and column 99
  // stay black.
  EXPECT_EQ(screen.machine.pixel(100, 50), pc::WHITE);
  EXPECT_EQ(screen.machine.pixel(107, 43), pc::WHITE);
  EXPECT_EQ(screen.machine.pixel(100, 42), pc::BLACK);
  EXPECT_EQ(screen.machine.pixel(100, 51), pc::BLACK);
  EXPECT_EQ(screen.machine.pixel(99, 50), pc::BLACK);
}

TEST(PageFlipping, OnlyModesWithTwoPages) {
  struct Case {
    const char* name;
    pc::Adapter adapter;
    int mode;
    bool twoPages;
  };
  const Case cases[] = {
      {"vga 640x200", pc::Adapter::vga, pc::VGALO, true},
      {"vga 640x350", pc::Adapter::vga, pc::VGAMED, true},
      {"vga 640x480", pc::Adapter::vga, pc::VGAHI, false},
      {"ega", pc::Adapter::ega, pc::EGAHI, true},
      {"hercules", pc::Adapter::hercules, pc::HERCMONOHI, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen(c.adapter, c.mode);
    Display display;
    // Starts from the opposite of the expected answer, so updatePageFlipping has to change the
    // flag in each case.
    setPageFlipping(!c.twoPages);
    updatePageFlipping();
    EXPECT_EQ(pageFlipping(), c.twoPages);
  }
}

TEST(DisplayState, BelongsToTheCurrentDisplayOnly) {
  const char* title = "Title";
  const char* status = "Status";
  {
    Display display;
    setDesktopTitle(title);
    setStatusText(status);
    setShownPage(1);
    setGraphDriver(pc::VGA, pc::VGAMED);
    selectColourScheme(3);
    // This compares pointers, not characters: the title and status text are kept as given and not
    // copied, so the caller's strings must outlive their use.
    EXPECT_EQ(desktopTitle(), title);
    EXPECT_EQ(getStatusText(), status);
    EXPECT_EQ(shownPage(), 1);
    EXPECT_EQ(graphDriver(), pc::VGA);
    EXPECT_EQ(graphMode(), pc::VGAMED);
  }
  // Gone with its owner; the next one starts fresh.
  EXPECT_FALSE(Display::hasCurrent());
  Display fresh;
  EXPECT_EQ(colourMode(), 0);
  // An empty string is expected, not null: EXPECT_STREQ would fail on a null pointer.
  EXPECT_STREQ(getStatusText(), "");
  EXPECT_STREQ(desktopTitle(), "");
  EXPECT_EQ(shownPage(), 0);
  EXPECT_EQ(graphDriver(), 0);
}

}  // namespace
}  // namespace ui
