/*
 * Checks the pixels that menu drawing leaves on the screen. Two tests run the whole sample
 * program, press keys and compare the visible page with a stored picture. The others call the
 * drawing functions directly on a MenuScreen, which needs a fixed order: make the screen, build
 * the menus, draw the bar, then open a pull-down by its table slot. They probe single pixels or
 * search the page for text in a given colour.
 */
#include <gtest/gtest.h>

#include "menuProgramFixture.h"
#include "support/screenCompare.h"

namespace ui::menuTest {
namespace {

constexpr int down = 80;

const pc::Graphics& graphics() { return pc::Machine::current().graphics(); }
int at(int x, int y) { return pc::getpixel(x, y); }

// Where a text of the default font stands, to compare with the layout.
support::PageReader page() { return support::PageReader(graphics(), graphics().visualPage()); }

// Alt+F highlights Open, and Down skips the disabled Save and the separator, so the picture shows
// Quit highlighted. The monochrome picture is taken without Down and has Open highlighted.
TEST_F(MenuProgramTest, OpenPullDownPicture) {
  sim::Driver& d = start();
  parkPointer();
  d.altKey('F');
  d.extendedKey(down);
  const pc::Graphics& g = machine().machine().graphics();
  EXPECT_TRUE(matchesReference(g, g.visualPage(), "menuPullDown"));
}

TEST_F(MenuProgramTest, OpenPullDownPictureMonochrome) {
  ProgramOptions options;
  options.scheme = 0;
  sim::Driver& d = start(options);
  parkPointer();
  d.altKey('F');
  const pc::Graphics& g = machine().machine().graphics();
  EXPECT_TRUE(matchesReference(g, g.visualPage(), "menuPullDownMonochrome"));
}

// Scheme 1: menu text 0, background 15, disabled text 7, hot key 4.
TEST(MenuDrawing, BarTitlesAndHotLettersInTheirSlots) {
  MenuScreen s(1);
  buildSampleMenus();
  drawMenuBar();
  EXPECT_EQ(at(300, 20), pc::WHITE) << "bar background";
  EXPECT_EQ(at(300, 2 * 8 + 10), pc::WHITE) << "lower edge line";
  EXPECT_EQ(at(300, 2 * 8 + 11), 0) << "below the bar";
  // The hot letter is drawn in its own colour, so a title must be searched for in two parts.
  // Letters are 8 pixels wide, which puts the rest of the word at fileX + 8.
  EXPECT_EQ(page().findText("F", pc::RED), (support::Point{fileX, titleBaseline - 8}));
  EXPECT_EQ(page().findText("ile", pc::BLACK), (support::Point{fileX + 8, titleBaseline - 8}));
  EXPECT_TRUE(page().showsText("E", pc::RED));
  EXPECT_TRUE(page().showsText("R", pc::RED));
  EXPECT_TRUE(page().showsText("H", pc::RED));

  drawMenuTitle(0, 1);
  EXPECT_EQ(page().findText("File", pc::WHITE), (support::Point{fileX, titleBaseline - 8}));
  // The box reaches 4 pixels left of the text and, with File 32 wide, ends at fileX + 34. The
  // mouse tests use the same rectangle as the zone of the title.
  EXPECT_EQ(at(fileX - 4, titleBaseline - 11), pc::BLACK) << "selection box corner";
  EXPECT_EQ(at(fileX + 34, titleBaseline), pc::BLACK) << "selection box corner";
  EXPECT_EQ(at(fileX - 5, titleBaseline), pc::WHITE) << "outside the box";
}

TEST(MenuDrawing, EntriesShowHotLettersDisabledTextAndTheSelectionBar) {
  MenuScreen s(1);
  const SampleIds ids = buildSampleMenus();
  drawMenuBar();
  openPullDown(0);
  int slotOpen = -1;
  // addMenuEntry gives back an id, but drawMenuCommand wants a table slot, so the slot is looked
  // up here.
  for (int i = 0; i < menuTableSize; ++i) {
    if (menuTable()[i].isCommand() && menuTable()[i].id == ids.open) slotOpen = i;
  }
  EXPECT_EQ(at(fileLeft, fileTop), pc::WHITE);
  EXPECT_EQ(at(fileLeft + 1, fileTop + 1), pc::BLACK) << "inner frame";
  EXPECT_EQ(at(fileRight - 1, fileBottom - 1), pc::BLACK) << "inner frame";
  EXPECT_EQ(at(fileRight, fileBottom), pc::WHITE);
  EXPECT_EQ(at(fileLeft + 2, separatorBaseline), pc::BLACK) << "separator";
  EXPECT_EQ(at(fileRight - 2, separatorBaseline), pc::BLACK) << "separator";
  EXPECT_EQ(at(fileLeft + 2, separatorBaseline - 1), pc::WHITE);

  EXPECT_EQ(page().findText("O", pc::RED), (support::Point{fileX, openBaseline - 7}));
  EXPECT_EQ(page().findText("pen", pc::BLACK), (support::Point{fileX + 8, openBaseline - 7}));
  EXPECT_EQ(page().findText("Save", pc::LIGHTGRAY), (support::Point{fileX, saveBaseline - 7}))
      << "disabled, and without a marked letter";
  EXPECT_TRUE(page().showsText("Q", pc::RED));

  drawMenuCommand(slotOpen, 1, 1);
  EXPECT_EQ(page().findText("Open", pc::WHITE), (support::Point{fileX, openBaseline - 7}));
  struct Corner {
    int x, y, colour;
  };
  // The bar covers the 14 rows from openBaseline - 12 to openBaseline + 1, between the inner frame
  // lines. The two white probes lie one row above and one row below it.
  const Corner bar[] = {{fileLeft + 2, openBaseline - 12, pc::BLACK},
                        {fileRight - 2, openBaseline + 1, pc::BLACK},
                        {fileLeft + 1, openBaseline - 6, pc::BLACK} /* frame */,
                        {fileLeft + 2, openBaseline - 13, pc::WHITE},
                        {fileLeft + 3, openBaseline + 2, pc::WHITE}};
  for (const Corner& c : bar) EXPECT_EQ(at(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST(MenuDrawing, MonochromeUnderlinesHotLettersAndGreysDisabledEntries) {
  MenuScreen s(0);
  buildSampleMenus();
  drawMenuBar();
  openPullDown(0);
  // The underline lies one row below the text's bottom, under the hot letter
  // only. (The next entry's background covers that row of the entries above
  // it, so the last entry shows it.)
  const int underlineRow = quitBaseline + 1;
  // The first letter of Quit takes 8 columns, all underlined; the other three letters take the
  // next 24, where no black pixel may stand.
  EXPECT_EQ(page().count(fileX, underlineRow, fileX + 7, underlineRow, pc::BLACK), 8);
  EXPECT_EQ(page().count(fileX + 8, underlineRow, fileX + 31, underlineRow, pc::BLACK), 0);
  const support::Point title = *page().findText("File", pc::BLACK);
  EXPECT_GT(page().count(fileX, title.y + 8, fileX + 7, title.y + 8, pc::BLACK), 4);

  // The disabled entry is dotted over: no two black pixels side by side.
  int black = 0;
  for (int y = saveBaseline - 11; y <= saveBaseline; ++y) {
    // The inner frame is black too and must stay out of the comparison. The last x is fileRight -
    // 4, so x + 1 goes no further than fileRight - 3, two columns short of the frame.
    for (int x = fileLeft + 3; x < fileRight - 3; ++x) {
      if (at(x, y) == pc::BLACK) {
        ++black;
        EXPECT_NE(at(x + 1, y), pc::BLACK) << x << "," << y;
      }
    }
  }
  // Without this count the loop would also pass on an area with no black pixel at all.
  EXPECT_GT(black, 10) << "the text still shows through";
  EXPECT_FALSE(page().showsText("Save", pc::BLACK));
}

TEST(MenuDrawing, ClosingAPullDownPutsBackWhatWasUnderIt) {
  MenuScreen s(2);
  buildSampleMenus();
  // On a hatched ground a restore that is shifted or left out changes pixels, which a plain colour
  // could hide. The bar is drawn after the fill, which would otherwise cover it.
  pc::setfillstyle(pc::HATCH_FILL, pc::YELLOW);
  pc::bar(0, 0, pc::getmaxx(), pc::getmaxy());
  drawMenuBar();
  const std::vector<std::uint8_t> before(graphics().page(0), graphics().page(0) + 640 * 350);
  // Slots follow the order in buildSampleMenus, so a new sample entry shifts the later numbers.
  // Run, in slot 9, has no entries to pull down.
  for (int t : {0, 5, 10}) {  // the slots of File, Edit and Help
    SCOPED_TRACE(t);
    openPullDown(t);
    EXPECT_NE(std::vector<std::uint8_t>(graphics().page(0), graphics().page(0) + 640 * 350), before);
    closePullDown();
    EXPECT_EQ(std::vector<std::uint8_t>(graphics().page(0), graphics().page(0) + 640 * 350), before);
  }
}

}  // namespace
}  // namespace ui::menuTest
