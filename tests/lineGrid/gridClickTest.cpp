/*
 * Checks which clicks on the two line grid windows leave a request in pendingLine, where -1 means
 * none. A test sets up an exchange, paints the windows so that the boxes get their positions, then
 * clicks at points taken from those boxes. The configuration and charges windows keep separate
 * requests, and a click in one must not touch the other's.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gridFixture.h"

namespace lineGrid::test {
namespace {

class LineGridClicks : public GridTest {};

struct ClickCase {
  const char* what;
  Exchange exchange;
  int lineIndex;  // the click falls on the middle of this line's box
  bool taken;
};

// Indices 0 to 23 are extensions; trunk positions start at 24 with ten to a card, whether or not
// the card uses all ten. With eight lines to a card, 31 is the last in use on the first card, 32
// and 33 stay idle and 34 starts the second.
TEST_F(LineGridClicks, ABoxOfALineInUseLeavesARequest) {
  const Exchange threeLines{.exchangeType = 1, .lineCount = 3, .cardCount = 0, .variant = 1};
  const Exchange eightPerCard{.exchangeType = 2, .lineCount = 16, .cardCount = 2, .variant = 0};
  const Exchange tenPerCard{.exchangeType = 2, .lineCount = 24, .cardCount = 4, .variant = 1};
  const std::vector<ClickCase> cases = {
      {"an extension of a 3-line exchange", threeLines, 2, true},
      {"extension 5 of a 3-line exchange", threeLines, 5, false},
      {"a trunk position without cards", threeLines, 24, false},
      {"the eighth position of a card of eight", eightPerCard, 31, true},
      {"the ninth position of a card of eight", eightPerCard, 32, false},
      {"the tenth position of a card of eight", eightPerCard, 43, false},
      {"the first position of the second card", eightPerCard, 34, true},
      {"a card that does not exist", eightPerCard, 44, false},
      {"the ninth position of a card of ten", tenPerCard, 32, true},
      {"the last trunk position", tenPerCard, 63, true},
  };
  const int configuration = openConfigurationWindow();
  const int charges = openChargesWindow(20, 10);
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    setExchange(c.exchange);
    redraw();
    // Both requests are cleared for each case, or a line taken earlier could pass for the result
    // of this click.
    grid.configuration.pendingLine = grid.charges.pendingLine = -1;
    const LineBox& box = configurationBox(c.lineIndex);
    configurationClick(configuration, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    EXPECT_EQ(grid.configuration.pendingLine, c.taken ? c.lineIndex : -1);
    EXPECT_EQ(grid.charges.pendingLine, -1) << "the configuration window asks for no charge";

    // Cleared again so that the last check of the loop sees what the charges click does, not the
    // request left by the configuration click.
    grid.configuration.pendingLine = -1;
    const LineBox& chargeBox = chargesBox(c.lineIndex);
    chargesClick(charges, chargeBox.right, chargeBox.bottom);
    EXPECT_EQ(grid.charges.pendingLine, c.taken ? c.lineIndex : -1) << "a corner of the charges box";
    EXPECT_EQ(grid.configuration.pendingLine, -1) << "the charges window asks for no dialog";
  }
}

// Box positions come from painting, so the same window is clicked before and after its first
// redraw.
TEST_F(LineGridClicks, ClicksBesideTheBoxesOrBeforeTheFirstPaintAreIgnored) {
  const int w = openConfigurationWindow();
  configurationClick(w, 0, 0);
  configurationClick(w, 20, 20);
  EXPECT_EQ(grid.configuration.pendingLine, -1) << "no box exists before the window was painted";

  redraw();
  const LineBox& first = configurationBox(0);
  const LineBox& second = configurationBox(1);
  // Makes sure that there is a gap, so that the point one pixel right of the first box is not
  // already in the second.
  ASSERT_LT(first.right + 1, second.left);
  configurationClick(w, first.right + 1, first.top + 10);
  configurationClick(w, first.left + 10, first.bottom + 1);
  configurationClick(w, clientWidth(w) - 2, clientHeight(w) - 2);
  EXPECT_EQ(grid.configuration.pendingLine, -1);
  configurationClick(w, first.left, first.top);
  EXPECT_EQ(grid.configuration.pendingLine, 0) << "a box's corner belongs to it";
}

// Where boxes overlap in a small client area, the first one in index order
// takes the click.
TEST_F(LineGridClicks, OverlappingBoxesGoToTheLowerIndex) {
  // Ten pixels across and 23 down are added for the window's frame; the asserts below confirm that
  // the client area comes out as 489 by 131.
  const int w = openConfigurationWindow(10, 5, 489 + 10, 131 + 23);
  redraw();
  ASSERT_EQ(clientWidth(w), 489);
  ASSERT_EQ(clientHeight(w), 131);
  const LineBox& second = configurationBox(1);
  // The second box's left edge must lie within the first, or the click below would not be on both.
  ASSERT_LE(second.left, configurationBox(0).right);
  configurationClick(w, second.left, second.top + 10);
  EXPECT_EQ(grid.configuration.pendingLine, 0);
}

}  // namespace
}  // namespace lineGrid::test
