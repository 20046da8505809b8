#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "gridFixture.h"
#include "lineGrid/lineGrid.h"

namespace lineGrid::test {
namespace {

struct BoxCase {
  int width, height, lineIndex;
  int left, top;  // right = left + 50, bottom = top + 32, text x = left + 4, icon y = top + 8
};

TEST(LineGridLayout, BoxesSpreadOverTheClientArea) {
  const std::vector<BoxCase> cases = {
      // 500 x 140: no spare room, boxes 50 pixels apart across and 20 down.
      {500, 140, 0, -5, -5},
      {500, 140, 7, 345, -5},
      {500, 140, 8, -5, 15},
      {500, 140, 23, 345, 35},
      {500, 140, 24, -5, 55},  // the first trunk card starts the fourth row
      {500, 140, 33, 445, 55},
      {500, 140, 34, -5, 75},
      {500, 140, 63, 445, 115},
      // The main windows' client area: a = 8, b = 17, a left margin of 11.
      {590, 277, 0, 6, 12},
      {590, 277, 9, 64, 49},
      {590, 277, 24, 6, 123},
      {590, 277, 63, 6 + 9 * 58, 12 + 6 * 37},
      // Spare room is divided truncating toward zero: 495 x 135 is laid out
      // as 500 x 140, and 489 x 131 pulls the boxes one pixel together.
      {495, 135, 9, 45, 15},
      {489, 131, 0, -6, -6},
      {489, 131, 9, 43, 13},
  };
  for (const BoxCase& c : cases) {
    GridLayout grid;
    layoutBoxes(grid, c.width, c.height);
    const LineBox& box = grid.boxes[c.lineIndex];
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", line " << c.lineIndex);
    EXPECT_EQ(box.left, c.left);
    EXPECT_EQ(box.top, c.top);
    EXPECT_EQ(box.right, c.left + 50);
    EXPECT_EQ(box.bottom, c.top + 32);
    EXPECT_EQ(box.textX, c.left + 4);
    EXPECT_EQ(box.iconY, c.top + 8);
  }
}

class LineGridRows : public GridTest {};

// The extension rows are kept even for lines that do not exist, so the
// trunk cards always start in the fourth row.
TEST_F(LineGridRows, TrunkCardsStartInTheFourthRowBelowEightExtensions) {
  setExchange({.exchangeType = 2, .lineCount = 8, .cardCount = 4});
  const int w = openConfigurationWindow();
  redraw();
  const LineBox& ext7 = configurationBox(7);
  const LineBox& trunk = configurationBox(24);
  EXPECT_EQ(trunk.top, configurationBox(0).top + 3 * (configurationBox(8).top - configurationBox(0).top));
  EXPECT_EQ(clientPixel(w, trunk.left, trunk.top + 10), 0) << "the first trunk box's left edge";
  EXPECT_EQ(clientPixel(w, ext7.right, ext7.top + 10), 0) << "the last extension box's right edge";
  EXPECT_EQ(inkIn(w, 0, ext7.bottom + 1, clientWidth(w) - 1, trunk.top - 6), 0)
      << "rows two and three of the extension area stay empty";
  EXPECT_EQ(clientPixel(w, configurationBox(63).left, configurationBox(63).top + 10), 0)
      << "the last trunk box";
}

// Only lines in use get a box: the first two cards of eight positions each.
TEST_F(LineGridRows, CardsOfEightLeaveTheirLastTwoBoxesEmpty) {
  setExchange({.exchangeType = 2, .lineCount = 16, .cardCount = 2, .variant = 0});
  const int w = openChargesWindow();
  redraw();
  const std::vector<std::pair<int, bool>> boxes = {{15, true},  {16, false}, {24, true}, {31, true},
                                                   {32, false}, {33, false}, {34, true}, {41, true},
                                                   {42, false}, {44, false}, {63, false}};
  for (const auto& [lineIndex, drawn] : boxes) {
    const LineBox& b = chargesBox(lineIndex);
    EXPECT_EQ(inkIn(w, b.left, b.top - 4, b.right, b.bottom) > 0, drawn) << "line " << lineIndex;
  }
}

}  // namespace
}  // namespace lineGrid::test
