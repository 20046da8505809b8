#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gridFixture.h"
#include "pc/bgi.h"
#include "support/screenCompare.h"

namespace lineGrid::test {
namespace {

class LineGridPaint : public GridTest {
 protected:
  const pc::Graphics& graphics() { return tm.machine().graphics(); }
};

// A 24-line exchange with four cards of ten, its lines set as in use.
TEST_F(LineGridPaint, MatchTheReferences) {
  fillRealisticLines();
  const int configuration = openConfigurationWindow(10, 5);
  const int charges = openChargesWindow(25, 120);
  redraw();
  EXPECT_TRUE(matchesReference(graphics(), graphics().visualPage(), "lineGridCharges"));
  ui::activateWindow(configuration);
  EXPECT_TRUE(matchesReference(graphics(), graphics().visualPage(), "lineGridConfiguration"));
  ui::selectColourScheme(0);
  redraw();
  EXPECT_TRUE(matchesReference(graphics(), graphics().visualPage(), "lineGridConfigurationMonochrome"));
  static_cast<void>(charges);
}

// A counter of three digits and more takes the room of the icon.
TEST_F(LineGridPaint, ChargesBoxesShowTheIconOnlyBelowOneHundred) {
  struct Case {
    unsigned counter;
    bool icon;
  };
  const std::vector<Case> cases = {{0, true}, {99, true}, {100, false}, {65535, false}};
  for (std::size_t k = 0; k < cases.size(); ++k)
    image.setChargeCounter(static_cast<int>(k), static_cast<std::uint16_t>(cases[k].counter));
  const int w = openChargesWindow();
  redraw();
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "counter " << cases[k].counter);
    const LineBox& box = chargesBox(static_cast<int>(k));
    // The telephone's red body lies below the counter's text row.
    EXPECT_EQ(colourIn(w, box.textX, box.iconY + 10, box.textX + 21, box.iconY + 19, pc::RED), cases[k].icon);
    const std::string digits = std::to_string(cases[k].counter);
    const int textLeft = box.right - 3 - 8 * static_cast<int>(digits.size()) + 1;
    EXPECT_GT(inkIn(w, textLeft, box.top + 10, box.right - 3, box.top + 17), 0) << "the counter";
    EXPECT_EQ(inkIn(w, box.right - 2, box.top + 1, box.right - 1, box.bottom - 1), 0) << "3 pixels kept free";
  }
}

struct FormatCase {
  const char* what;
  Exchange exchange;
  bool suffix;  // the number carries a suffix and the top edge the wide gap
};

TEST_F(LineGridPaint, SmallExchangesOfTheLongFormatSuffixTheNumbers) {
  const std::vector<FormatCase> cases = {
      {"3 lines, version 1.93", {1, 3, 0, 1, 1, 93}, true},
      {"3 lines, version 1.92", {1, 3, 0, 1, 1, 92}, false},
      {"8 lines, version 0.50", {1, 8, 0, 1, 0, 50}, true},
      {"16 lines, version 2.00", {1, 16, 0, 1, 2, 0}, false},
      {"8 lines of type 2, version 2.00", {2, 8, 0, 1, 2, 0}, false},
  };
  const int w = openConfigurationWindow();
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    setExchange(c.exchange);
    image.record(1).setSwitchB(1);
    grid.configuration.redraw = true;
    redraw();
    for (int line = 0; line < 2; ++line) {
      const LineBox& box = configurationBox(line);
      // "21" takes 12 pixels from text x + 3; a suffix follows it above the
      // top edge, which stays open to 45 pixels from the left.
      EXPECT_EQ(inkIn(w, box.textX + 15, box.top - 4, box.textX + 20, box.top - 1) > 0, c.suffix);
      EXPECT_EQ(clientPixel(w, box.left + 30, box.top), c.suffix ? pc::WHITE : pc::BLACK);
      EXPECT_EQ(clientPixel(w, box.left + 45, box.top), pc::BLACK);
      EXPECT_EQ(clientPixel(w, box.left + 5, box.top), pc::BLACK);
    }
    if (c.suffix) {
      // "-" for the second switch off, "+" for on: only "+" has a stroke
      // through the row above the bar.
      const LineBox& off = configurationBox(0);
      const LineBox& on = configurationBox(1);
      EXPECT_EQ(inkIn(w, off.textX + 15, off.top - 3, off.textX + 20, off.top - 2), 0);
      EXPECT_GT(inkIn(w, on.textX + 15, on.top - 3, on.textX + 20, on.top - 2), 0);
    }
  }
}

// Class, kind and target texts in their value's colour, in rows 1 to 3
// beside the icon; the special line shows none of them.
TEST_F(LineGridPaint, ConfigurationBoxesColourTheirTexts) {
  setExchange({1, 8, 0, 1, 2, 0});
  struct Line {
    int lineClass, kind, target;
    int classColour, kindColour, targetColour;  // -1: no text in that row
  };
  const std::vector<Line> lines = {
      {0, 0, 0, pc::BLUE, pc::BLUE, pc::BLUE},
      {1, 2, 1, pc::RED, pc::GREEN, pc::BLUE},
      {3, 4, 25, pc::MAGENTA, pc::BLACK, pc::BLUE},
      {4, 5, 0, pc::BLACK, pc::BROWN, pc::BLUE},
      {7, 1, 0, -1, pc::RED, pc::BLUE},  // a class out of range has no text
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const config::LineRecord r = image.record(static_cast<int>(i));
    r.setLineClass(static_cast<std::uint8_t>(lines[i].lineClass));
    r.setLineKind(static_cast<std::uint8_t>(lines[i].kind));
    r.setTarget(static_cast<std::uint8_t>(lines[i].target));
  }
  image.record(6).setLineKind(9);  // no icon: the box is not drawn
  image.header().setSpecialLine(8);
  const int w = openConfigurationWindow();
  redraw();
  auto rowInk = [&](int line, int row) {
    const LineBox& b = configurationBox(line);
    return inkIn(w, b.textX + 22, b.top + 8 * row - 6, b.right - 3, b.top + 8 * row + 1);
  };
  auto rowHas = [&](int line, int row, int colour) {
    const LineBox& b = configurationBox(line);
    return colourIn(w, b.textX + 22, b.top + 8 * row - 6, b.right - 3, b.top + 8 * row + 1, colour);
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "line " << i);
    const int colours[] = {lines[i].classColour, lines[i].kindColour, lines[i].targetColour};
    for (int row = 1; row <= 3; ++row) {
      if (colours[row - 1] < 0) {
        EXPECT_EQ(rowInk(static_cast<int>(i), row), 0) << "row " << row;
      } else {
        EXPECT_TRUE(rowHas(static_cast<int>(i), row, colours[row - 1])) << "row " << row;
      }
    }
  }
  const LineBox& unknownKind = configurationBox(6);
  EXPECT_EQ(inkIn(w, unknownKind.left, unknownKind.top - 4, unknownKind.right, unknownKind.bottom), 0);
  const LineBox& special = configurationBox(7);
  EXPECT_TRUE(colourIn(w, special.textX, special.iconY, special.textX + 21, special.iconY + 19, pc::YELLOW))
      << "the special line's star";
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(rowInk(7, row), 0) << "special line, row " << row;
}

TEST_F(LineGridPaint, MonochromeDrawsInBlackAndWhiteOnly) {
  fillRealisticLines(true);
  ui::selectColourScheme(0);
  const int configuration = openConfigurationWindow(10, 5);
  redraw();
  for (int y = 0; y <= clientHeight(configuration); ++y) {
    for (int x = 0; x <= clientWidth(configuration); ++x) {
      const int p = clientPixel(configuration, x, y);
      ASSERT_TRUE(p == pc::BLACK || p == pc::WHITE) << "pixel " << x << ", " << y << " is " << p;
    }
  }
  // The telephone's outline stays black, its red body turns white.
  const LineBox& box = configurationBox(1);
  EXPECT_EQ(clientPixel(configuration, box.textX + 3, box.iconY + 1), pc::BLACK);
  EXPECT_EQ(clientPixel(configuration, box.textX + 6, box.iconY + 8), pc::WHITE);
}

// The editing code sets the redraw flag instead of drawing: the next paint
// clears the client area, so boxes of lines gone disappear, and clears the
// flag.
TEST_F(LineGridPaint, TheRedrawFlagClearsTheClientArea) {
  const int w = openConfigurationWindow();
  redraw();
  const LineBox& box = configurationBox(30);
  ASSERT_GT(inkIn(w, box.left, box.top, box.right, box.bottom), 0);

  setExchange({1, 3, 0, 1, 2, 0});
  EXPECT_EQ(ui::refreshWindow(w), 1);
  EXPECT_GT(inkIn(w, box.left, box.top, box.right, box.bottom), 0)
      << "a change alone draws over the old boxes";

  grid.configuration.redraw = true;
  EXPECT_EQ(ui::refreshWindow(w), 1);
  EXPECT_FALSE(grid.configuration.redraw);
  EXPECT_EQ(inkIn(w, box.left, box.top, box.right, box.bottom), 0);
  const LineBox& first = configurationBox(0);
  EXPECT_GT(inkIn(w, first.left, first.top, first.right, first.bottom), 0);
  EXPECT_FALSE(grid.charges.redraw) << "each window has its own flag";
}

}  // namespace
}  // namespace lineGrid::test
