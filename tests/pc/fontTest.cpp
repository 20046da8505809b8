#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "pc/font8x8.h"
#include "pc/strokeFont.h"

namespace {

using pc::defaultFont;

bool pixel(int ch, int row, int column) { return defaultFont[ch][row] & (0x80 >> column); }

bool blank(int ch) {
  for (std::uint8_t row : defaultFont[ch])
    if (row) return false;
  return true;
}

// The glyph as ASCII art, so that a failure shows what was drawn.
std::string art(int ch) {
  std::string text = "character " + std::to_string(ch) + ":\n";
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) text += pixel(ch, row, column) ? '#' : '.';
    text += '\n';
  }
  return text;
}

// The columns of one row, or the rows of one column, that carry ink, as a
// bit set (bit n for column or row n).
int rowInk(int ch, int row) {
  int ink = 0;
  for (int column = 0; column < 8; ++column) ink |= pixel(ch, row, column) << column;
  return ink;
}
int columnInk(int ch, int column) {
  int ink = 0;
  for (int row = 0; row < 8; ++row) ink |= pixel(ch, row, column) << row;
  return ink;
}

TEST(DefaultFont, PrintableCharactersHaveInkAndControlGapsAreBlank) {
  for (int ch = 33; ch <= 126; ++ch) EXPECT_FALSE(blank(ch)) << art(ch);
  for (int ch : {0, 32, 255}) EXPECT_TRUE(blank(ch)) << art(ch);
}

TEST(DefaultFont, GlyphsAreDistinct) {
  std::set<std::uint64_t> seen;
  for (int ch = 1; ch <= 254; ++ch) {
    if (ch == 32) continue;
    std::uint64_t bits = 0;
    for (std::uint8_t row : defaultFont[ch]) bits = bits << 8 | row;
    EXPECT_TRUE(seen.insert(bits).second) << "drawn like an earlier character: " << art(ch);
  }
}

TEST(DefaultFont, TextKeepsItsBaselineAndSpacing) {
  const std::string descending = "gjpqy,;_";
  for (int ch = 33; ch <= 126; ++ch) {
    // Only descenders reach the bottom row, and they all do.
    EXPECT_EQ(descending.find(static_cast<char>(ch)) != std::string::npos, rowInk(ch, 7) != 0) << art(ch);
    // The rightmost column stays empty, so that neighbours never touch; the
    // underscore alone runs on into the next one.
    if (ch != '_') {
      EXPECT_EQ(columnInk(ch, 7), 0) << art(ch);
    }
  }
  // Capitals and digits stand on the same baseline and reach the top row.
  for (int ch : std::string("AEHOSZ0123456789")) {
    EXPECT_NE(rowInk(ch, 0), 0) << art(ch);
    EXPECT_NE(rowInk(ch, 6), 0) << art(ch);
  }
}

TEST(DefaultFont, AccentedSmallLettersKeepTheirBaseLetter) {
  struct Case {
    int accented;
    char base;
  };
  const Case cases[] = {
      {129, 'u'}, {130, 'e'}, {131, 'a'}, {132, 'a'}, {133, 'a'}, {136, 'e'}, {137, 'e'},
      {138, 'e'}, {147, 'o'}, {148, 'o'}, {149, 'o'}, {150, 'u'}, {151, 'u'}, {152, 'y'},
      {160, 'a'}, {162, 'o'}, {163, 'u'}, {164, 'n'}, {135, 'c'},
  };
  for (const Case& c : cases) {
    for (int row = 2; row < 7; ++row)
      EXPECT_EQ(defaultFont[c.accented][row], defaultFont[static_cast<int>(c.base)][row])
          << "row " << row << " of " << art(c.accented) << "base " << art(c.base);
    const bool cedilla = c.accented == 135;
    EXPECT_NE(cedilla ? rowInk(c.accented, 7) : rowInk(c.accented, 0) | rowInk(c.accented, 1), 0)
        << "no accent on " << art(c.accented);
  }
}

TEST(DefaultFont, CapitalUmlautsDifferFromSmallOnes) {
  struct Case {
    int capital, small;
  };
  for (const Case& c : {Case{142, 132}, Case{153, 148}, Case{154, 129}}) {
    EXPECT_NE(rowInk(c.capital, 0), 0) << art(c.capital);
    bool same = true;
    for (int row = 0; row < 8; ++row) same = same && defaultFont[c.capital][row] == defaultFont[c.small][row];
    EXPECT_FALSE(same) << art(c.capital) << art(c.small);
  }
}

// Box drawing: which arms leave the cell at each edge (0 none, 1 single,
// 2 double). Each arm's ink on the edge is fixed, so any two neighbours join.
struct Arms {
  int ch, up, down, left, right;
};
constexpr Arms boxArms[] = {
    {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {183, 0, 2, 1, 0},
    {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0}, {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0},
    {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0}, {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1},
    {194, 0, 1, 1, 1}, {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
    {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2}, {203, 0, 2, 2, 2},
    {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2}, {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1},
    {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1}, {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2},
    {214, 0, 2, 0, 1}, {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
};

// Single lines run through column and row 3, double lines through 2 and 4.
int edgeInk(int arm) {
  constexpr int none = 0, single = 1 << 3, dual = 1 << 2 | 1 << 4;
  return arm == 0 ? none : arm == 1 ? single : dual;
}

TEST(DefaultFont, BoxDrawingArmsMeetTheirNeighbours) {
  for (const Arms& a : boxArms) {
    EXPECT_EQ(rowInk(a.ch, 0), edgeInk(a.up)) << "top edge of " << art(a.ch);
    EXPECT_EQ(rowInk(a.ch, 7), edgeInk(a.down)) << "bottom edge of " << art(a.ch);
    EXPECT_EQ(columnInk(a.ch, 0), edgeInk(a.left)) << "left edge of " << art(a.ch);
    EXPECT_EQ(columnInk(a.ch, 7), edgeInk(a.right)) << "right edge of " << art(a.ch);
  }
  // Lines run unbroken through the cells that only pass them on.
  EXPECT_EQ(rowInk(196, 3), 0xFF) << art(196);
  EXPECT_EQ(columnInk(179, 3), 0xFF) << art(179);
  EXPECT_EQ(rowInk(205, 2) & rowInk(205, 4), 0xFF) << art(205);
  EXPECT_EQ(columnInk(186, 2) & columnInk(186, 4), 0xFF) << art(186);
}

TEST(DefaultFont, BlocksAndShadesFillTheirShare) {
  struct Case {
    int ch;
    int inkedPixels;
  };
  const Case cases[] = {{176, 16}, {177, 32}, {178, 48}, {219, 64},
                        {220, 32}, {221, 32}, {222, 32}, {223, 32}};
  for (const Case& c : cases) {
    int count = 0;
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column) count += pixel(c.ch, row, column);
    EXPECT_EQ(count, c.inkedPixels) << art(c.ch);
  }
  EXPECT_EQ(rowInk(220, 7), 0xFF) << art(220);     // lower half
  EXPECT_EQ(rowInk(223, 0), 0xFF) << art(223);     // upper half
  EXPECT_EQ(columnInk(221, 0), 0xFF) << art(221);  // left half
  EXPECT_EQ(columnInk(222, 7), 0xFF) << art(222);  // right half
}

TEST(DefaultFont, ScrollArrowsPointUpAndDown) {
  // The up triangle widens downwards and the down triangle is its mirror image.
  int previousWidth = 0, inked = 0;
  for (int row = 0; row < 8; ++row) {
    const int width = std::popcount(defaultFont[30][row]);
    if (width) {
      EXPECT_GT(width, previousWidth) << art(30);
      previousWidth = width;
    }
    inked += width;
    EXPECT_EQ(defaultFont[31][row], defaultFont[30][7 - row]) << art(30) << art(31);
  }
  EXPECT_GE(previousWidth, 7) << art(30);
  EXPECT_GE(inked, 12) << art(30);
}

const pc::StrokeGlyph& strokeGlyph(int ch) { return pc::strokeGlyph(static_cast<std::uint8_t>(ch)); }

TEST(StrokeFont, PathsStartWithAMoveAndStayInTheirCell) {
  for (int ch = 32; ch <= 126; ++ch) {
    const pc::StrokeGlyph& glyph = strokeGlyph(ch);
    SCOPED_TRACE(std::string("character '") + static_cast<char>(ch) + "'");
    EXPECT_EQ(glyph.steps.empty(), ch == ' ');
    if (!glyph.steps.empty()) {
      EXPECT_FALSE(glyph.steps.front().draw);
    }
    bool drawn = false;
    for (const pc::StrokeStep& step : glyph.steps) {
      EXPECT_GE(step.x, 0);
      EXPECT_LT(step.x, glyph.advance);  // a gap, or ink that should join (the underscore), before the next
      EXPECT_GE(step.y, 0);
      EXPECT_LE(step.y, pc::smallFontHeight);
      drawn = drawn || step.draw;
    }
    EXPECT_EQ(drawn, ch != ' ');
  }
}

// The lowest and highest y a glyph's path reaches.
std::pair<int, int> verticalExtent(int ch) {
  int top = pc::smallFontHeight, bottom = 0;
  for (const pc::StrokeStep& step : strokeGlyph(ch).steps) {
    top = std::min<int>(top, step.y);
    bottom = std::max<int>(bottom, step.y);
  }
  return {top, bottom};
}

TEST(StrokeFont, LettersAndDigitsShareTheirHeights) {
  const std::string capitalsAndDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (char ch : capitalsAndDigits)
    EXPECT_EQ(verticalExtent(ch), std::make_pair(0, pc::smallFontBaseline)) << ch;
  const std::string descending = "gjpqy";
  for (char ch = 'a'; ch <= 'z'; ++ch) {
    auto [top, bottom] = verticalExtent(ch);
    EXPECT_LE(top, 2) << ch;  // at least the height of the small letters
    if (descending.find(ch) != std::string::npos)
      EXPECT_EQ(bottom, pc::smallFontHeight) << ch;
    else
      EXPECT_EQ(bottom, pc::smallFontBaseline) << ch;
  }
}

TEST(StrokeFont, DigitsShareOneNarrowAdvance) {
  const int advance = strokeGlyph('0').advance;
  EXPECT_LE(advance, 6);  // two digits fit in twelve pixels at size 4
  for (int ch = '1'; ch <= '9'; ++ch) EXPECT_EQ(strokeGlyph(ch).advance, advance) << static_cast<char>(ch);
}

TEST(StrokeFont, CharactersOutsideTheFontAreSpaces) {
  for (int ch : {0, 31, 127, 128, 200, 255}) {
    EXPECT_TRUE(strokeGlyph(ch).steps.empty()) << ch;
    EXPECT_EQ(strokeGlyph(ch).advance, strokeGlyph(' ').advance) << ch;
  }
}

}  // namespace
