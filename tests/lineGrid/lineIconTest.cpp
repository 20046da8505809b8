#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gridFixture.h"
#include "pc/bgi.h"
#include "pc/dos.h"

namespace lineGrid::test {
namespace {

class LineIcons : public GridTest {
 protected:
  // Icon `icon` drawn at (x, y) of the whole screen.
  void draw(int x, int y, int icon) {
    pc::setviewport(0, 0, pc::getmaxx(), pc::getmaxy(), 1);
    drawLineIcon(x, y, icon);
  }
  // The pixels of an icon at (x, y), row by row: all 22 columns, or the
  // first `columns`.
  std::vector<int> pixels(int x, int y, int columns = iconWidth) const {
    std::vector<int> out;
    for (int row = 0; row < iconHeight; ++row) {
      for (int column = 0; column < columns; ++column) out.push_back(tm.pixel(x + column, y + row));
    }
    return out;
  }
  // Gives icon `icon` new rows: every character `c`.
  void repaintIconText(int icon, char c) {
    for (int row = 0; row < iconHeight; ++row) {
      texts.set(text::Category::icon, icon * 20 + row, std::string(iconWidth, c));
    }
  }
  void fillScreen(int colour) {
    pc::setviewport(0, 0, pc::getmaxx(), pc::getmaxy(), 1);
    pc::setfillstyle(pc::SOLID_FILL, colour);
    pc::bar(0, 0, pc::getmaxx(), pc::getmaxy());
  }
};

TEST_F(LineIcons, DigitsPaintTheirColoursAndOtherCharactersLeaveThePixel) {
  fillScreen(pc::DARKGRAY);
  texts.set(text::Category::icon, 140, "0123456789.x ");
  texts.set(text::Category::icon, 141, "");
  draw(100, 100, 7);
  const std::vector<int> expected = {pc::WHITE,    pc::BLACK,     pc::RED,       pc::YELLOW, pc::GREEN,
                                     pc::BLUE,     pc::LIGHTGRAY, pc::LIGHTGRAY, pc::BLUE,   pc::CYAN,
                                     pc::DARKGRAY, pc::DARKGRAY,  pc::DARKGRAY};
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(tm.pixel(100 + static_cast<int>(k), 100), expected[k]) << k;
  // The texts are joined: row 0 ended after 13 characters, so the next
  // icon row (ICON 142) starts in column 13 of the top row.
  EXPECT_EQ(tm.pixel(113, 100), pc::WHITE);

  ui::selectColourScheme(0);
  fillScreen(pc::DARKGRAY);
  draw(100, 100, 7);
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(tm.pixel(100 + static_cast<int>(k), 100), k == 1 ? pc::BLACK : pc::WHITE) << "monochrome " << k;
  }
}

// Once drawn, an icon is put as the stored image: a changed text shows only
// after a change of the colour scheme.
TEST_F(LineIcons, TheStoredImageServesUntilTheSchemeChanges) {
  const int w = openConfigurationWindow();
  redraw();
  const LineBox& box = configurationBox(3);
  const ui::WindowRect& client = ui::windowTable()[w].clientArea;
  const int x = client.left + box.textX, y = client.top + box.iconY;
  // The box's texts end over the icon's last columns.
  constexpr int columns = 18;
  const std::vector<int> telephone = pixels(x, y, columns);
  ASSERT_NE(grid.icons[1], nullptr);

  repaintIconText(1, '2');
  grid.configuration.redraw = true;
  redraw();
  EXPECT_EQ(pixels(x, y, columns), telephone);

  ui::selectColourScheme(2);
  redraw();
  EXPECT_EQ(pixels(x, y, columns), std::vector<int>(columns * iconHeight, pc::RED));
}

// Whichever window notices the scheme change first, no image of the old
// scheme is put under the new one.
TEST_F(LineIcons, ImagesOfAnotherSchemeAreNeverPut) {
  draw(100, 100, 1);
  ui::selectColourScheme(0);
  draw(200, 100, 1);
  for (int p : pixels(200, 100)) ASSERT_TRUE(p == pc::BLACK || p == pc::WHITE) << p;
  EXPECT_NE(pixels(200, 100), pixels(100, 100));
}

// An icon cut by the viewport would store what lies beside it.
TEST_F(LineIcons, AClippedIconIsDrawnButNotStored) {
  fillScreen(pc::MAGENTA);
  pc::setviewport(100, 100, 300, 300, 1);
  drawLineIcon(-5, 10, 2);
  EXPECT_EQ(grid.icons[2], nullptr);
  EXPECT_EQ(tm.pixel(95, 110), pc::MAGENTA) << "nothing beside the viewport";
  EXPECT_NE(tm.pixel(100, 110), pc::MAGENTA);
  drawLineIcon(10, 10, 2);
  EXPECT_NE(grid.icons[2], nullptr);
  drawLineIcon(10, 10, 8);
  drawLineIcon(10, 10, -1);
}

TEST_F(LineIcons, NoMemoryForAnIconEndsTheProgram) {
  const int w = openChargesWindow();
  tm.machine().dos().setFreeMemory(100);
  try {
    redraw();
    FAIL() << "the program went on";
  } catch (const pc::ProcessExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_FALSE(tm.machine().graphics().active());
  EXPECT_EQ(tm.stderrText(), "Not enough memory for the line icons.");
  static_cast<void>(w);
}

}  // namespace
}  // namespace lineGrid::test
