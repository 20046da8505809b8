/*
 * Checks text measurement, placement and drawing for the bitmap font and the stroke font. Expected
 * results are worked out from the font tables themselves, or from a second screen on which the
 * same text is drawn in a simpler way. Most comparisons reduce a screen to the set of its lit
 * positions, so shape and place are tested together, and colour is checked separately with the
 * pixel counts of Screen.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "graphicsTestMachine.h"
#include "pc/font8x8.h"
#include "pc/strokeFont.h"

using namespace pc;
using graphicsTest::Screen;

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Positions are absolute and colours are dropped: a pixel counts as lit when it is not BLACK, so
// text drawn in BLACK would not be found.
Pixels lit(const Screen& s) {
  Pixels found;
  const std::uint8_t* pixels = s.g.page(s.g.activePage());
  for (int y = 0; y < s.g.height(); ++y) {
    for (int x = 0; x < s.g.width(); ++x) {
      if (pixels[y * s.g.width() + x] != BLACK) found.insert({x, y});
    }
  }
  return found;
}

int strokeAdvance(const std::string& text) {
  int units = 0;
  // Going through unsigned char keeps codes above 127 positive.
  for (unsigned char ch : text) units += strokeGlyph(ch).advance;
  return units;
}

const char* fontName(int font) { return font == SMALL_FONT ? "small" : "default"; }

TEST(GraphicsText, Metrics) {
  struct Case {
    int font, size;
    std::string text;
    int width, height;
  };
  // Bitmap sizes multiply an 8 x 8 cell, so size 12 is cut to 10 and gives 80. Stroke sizes are
  // quarters of the natural size 4: the whole text's advance is multiplied by the size first and
  // divided by 4 last, as rounding earlier could lose units.
  const std::vector<Case> cases = {
      {DEFAULT_FONT, 1, "", 0, 8},
      {DEFAULT_FONT, 1, "abc", 24, 8},
      {DEFAULT_FONT, 3, "X", 24, 24},
      {DEFAULT_FONT, 0, "Xy", 16, 8},   // size 0 is size 1 for a bitmap font
      {DEFAULT_FONT, 12, "X", 80, 80},  // sizes stop at 10
      {SMALL_FONT, 4, "Abc", strokeAdvance("Abc"), smallFontHeight},
      {SMALL_FONT, 0, "Abc", strokeAdvance("Abc"), smallFontHeight},  // size 0 is the natural size
      {SMALL_FONT, 8, "Hello", strokeAdvance("Hello") * 2, smallFontHeight * 2},
      {SMALL_FONT, 2, "Hello", strokeAdvance("Hello") / 2, smallFontHeight / 2},
      {SMALL_FONT, 6, "W", strokeAdvance("W") * 6 / 4, smallFontHeight * 6 / 4},
  };
  // Width is measured along the text and height across it, so turning the text must not change
  // either number.
  for (int direction : {HORIZ_DIR, VERT_DIR}) {
    for (const Case& c : cases) {
      Screen s;
      s.g.settextstyle(c.font, direction, c.size);
      EXPECT_EQ(s.g.textwidth(c.text.c_str()), c.width)
          << fontName(c.font) << " size " << c.size << " \"" << c.text << "\" direction " << direction;
      EXPECT_EQ(s.g.textheight(c.text.c_str()), c.height)
          << fontName(c.font) << " size " << c.size << " \"" << c.text << "\" direction " << direction;
    }
  }
}

TEST(GraphicsText, BadStylesAreRefused) {
  Screen s;
  s.g.settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  // Three font numbers that are refused and one direction past VERT_DIR. The SMALL_FONT style set
  // before the loop has to survive them.
  const int bad[][3] = {{1, HORIZ_DIR, 1}, {11, HORIZ_DIR, 1}, {-1, HORIZ_DIR, 1}, {DEFAULT_FONT, 2, 1}};
  for (const auto& b : bad) {
    s.g.settextstyle(b[0], b[1], b[2]);
    EXPECT_LT(s.g.graphresult(), 0) << b[0] << " " << b[1];
    EXPECT_EQ(s.g.textheight("X"), smallFontHeight) << "the old style stays";
  }
  s.g.settextjustify(3, TOP_TEXT);
  EXPECT_EQ(s.g.graphresult(), grError);
}

TEST(GraphicsText, BitmapGlyphsAreDrawnBitForBit) {
  for (int size : {1, 2, 3}) {
    SCOPED_TRACE("size " + std::to_string(size));
    Screen s;
    s.g.setviewport(20, 30, 600, 300, true);
    s.g.settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
    s.g.setcolor(LIGHTGREEN);
    const std::string text = "Ag\x01\xDB";
    s.g.outtextxy(5, 7, text.c_str());
    Pixels expected;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Bit 7 of a row is the leftmost pixel, and a set bit becomes a block of size x size pixels.
      // The viewport moves the text from (5, 7) to (25, 37). At size 2, column 3 of the second
      // character starts at 25 + 16 + 6 = 47.
      const std::uint8_t* rows = defaultFont[static_cast<unsigned char>(text[i])];
      for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
          if (!((rows[r] >> (7 - c)) & 1)) continue;
          for (int dy = 0; dy < size; ++dy) {
            for (int dx = 0; dx < size; ++dx) {
              expected.insert({25 + static_cast<int>(i) * 8 * size + c * size + dx, 37 + r * size + dy});
            }
          }
        }
      }
    }
    EXPECT_EQ(lit(s), expected);
    // Matching counts show that the lit pixels are LIGHTGREEN, which the set comparison cannot
    // tell.
    EXPECT_EQ(s.countAll(LIGHTGREEN), static_cast<int>(expected.size()));
  }
}

TEST(GraphicsText, VerticalTextReadsUpwards) {
  Screen s;
  s.g.settextstyle(DEFAULT_FONT, VERT_DIR, 1);
  const std::string text = "Fj";
  s.g.outtextxy(100, 50, text.c_str());
  // Turned a quarter counter-clockwise: the first character at the bottom of
  // a 8 x 16 box, the glyphs' top rows on the left.
  Pixels expected;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t* rows = defaultFont[static_cast<unsigned char>(text[i])];
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        if ((rows[r] >> (7 - c)) & 1) expected.insert({100 + r, 50 + 15 - (static_cast<int>(i) * 8 + c)});
      }
    }
  }
  EXPECT_EQ(lit(s), expected);
}

TEST(GraphicsText, JustificationPlacesTheTextBox) {
  // The same text drawn at the anchor each justification names must land on
  // the same pixels as left/top text at the box's corner.
  struct Font {
    int font, size, direction;
  };
  const Font fonts[] = {{DEFAULT_FONT, 1, HORIZ_DIR}, {DEFAULT_FONT, 2, HORIZ_DIR},
                        {SMALL_FONT, 4, HORIZ_DIR},   {SMALL_FONT, 7, HORIZ_DIR},
                        {DEFAULT_FONT, 1, VERT_DIR},  {SMALL_FONT, 5, VERT_DIR}};
  const char* text = "Jog 42";
  for (const Font& f : fonts) {
    Screen reference;
    reference.g.settextstyle(f.font, f.direction, f.size);
    reference.g.settextjustify(LEFT_TEXT, TOP_TEXT);
    const int left = 200, top = 100;
    reference.g.outtextxy(left, top, text);
    const Pixels expected = lit(reference);
    // Two blank screens would match as well, so the reference must contain something.
    ASSERT_FALSE(expected.empty());
    const bool vertical = f.direction == VERT_DIR;
    // Metrics follow the direction of the text, so for vertical text the box on the screen has the
    // two swapped.
    const int boxWidth = vertical ? reference.g.textheight(text) : reference.g.textwidth(text);
    const int boxHeight = vertical ? reference.g.textwidth(text) : reference.g.textheight(text);
    for (int h : {LEFT_TEXT, CENTER_TEXT, RIGHT_TEXT}) {
      for (int v : {BOTTOM_TEXT, CENTER_TEXT, TOP_TEXT}) {
        // The right and bottom anchors are the last pixel inside the box, hence the - 1. In the
        // default font at size 1 the text is 48 x 8, which puts the horizontal anchors at 200, 224
        // and 247.
        const int x = left + (h == LEFT_TEXT ? 0 : h == CENTER_TEXT ? boxWidth / 2 : boxWidth - 1);
        const int y = top + (v == TOP_TEXT ? 0 : v == CENTER_TEXT ? boxHeight / 2 : boxHeight - 1);
        Screen s;
        s.g.settextstyle(f.font, f.direction, f.size);
        s.g.settextjustify(h, v);
        s.g.outtextxy(x, y, text);
        EXPECT_EQ(lit(s), expected) << fontName(f.font) << " size " << f.size << " direction " << f.direction
                                    << " justification " << h << "," << v;
      }
    }
  }
}

TEST(GraphicsText, RightAndBottomJustifiedTextEndsAtThePoint) {
  Screen s;
  s.g.settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
  s.g.outtextxy(300, 200, "\xDB\xDB");  // two solid blocks
  // Two 8 x 8 cells make 128 pixels. With the last one on (300, 200) they span x 285 to 300 and y
  // 193 to 200.
  ASSERT_EQ(s.countAll(WHITE), 128) << "the font's character 219 is a solid block";
  EXPECT_EQ(s.count(285, 193, 300, 200, WHITE), 128);
}

TEST(GraphicsText, OuttextAdvancesOnlyLeftJustifiedHorizontalText) {
  struct Case {
    int direction, horizontal;
    int advance;
  };
  // Three characters of 8 pixels move the position by 24. Centred, right justified and vertical
  // text leaves it where it was.
  const Case cases[] = {{HORIZ_DIR, LEFT_TEXT, 24},
                        {HORIZ_DIR, CENTER_TEXT, 0},
                        {HORIZ_DIR, RIGHT_TEXT, 0},
                        {VERT_DIR, LEFT_TEXT, 0}};
  for (const Case& c : cases) {
    Screen s;
    s.g.settextstyle(DEFAULT_FONT, c.direction, 1);
    s.g.settextjustify(c.horizontal, TOP_TEXT);
    s.g.moveto(40, 60);
    s.g.outtext("abc");
    EXPECT_EQ(s.g.getx(), 40 + c.advance) << "direction " << c.direction << " justification " << c.horizontal;
    EXPECT_EQ(s.g.gety(), 60);
  }
  // Text written piece by piece lands where it would in one piece.
  Screen pieces, whole;
  pieces.g.moveto(10, 10);
  // Moves the position by 7 characters, from 10 to 66, where the second piece has to start.
  pieces.g.outtext("Hello, ");
  pieces.g.outtext("world");
  whole.g.outtextxy(10, 10, "Hello, world");
  EXPECT_EQ(lit(pieces), lit(whole));
}

TEST(GraphicsText, TextIsClippedPixelByPixelInCopyMode) {
  Screen s;
  s.g.setviewport(100, 100, 107, 103, true);  // the top half of one cell
  s.g.setwritemode(XOR_PUT);
  // The two blocks reach from x 96 to 111 and cover the whole viewport of 8 x 4 = 32 pixels. If
  // text obeyed XOR_PUT, the second call would erase the first and leave none.
  s.g.outtextxy(-4, 0, "\xDB\xDB");
  s.g.outtextxy(-4, 0, "\xDB\xDB");
  EXPECT_EQ(s.countAll(WHITE), 32);
  EXPECT_EQ(s.count(100, 100, 107, 103, WHITE), 32);
}

TEST(GraphicsText, SmallFontStrokesScaleFromTheirNaturalSize) {
  const std::string text = "AK7";
  for (int size : {4, 8}) {
    SCOPED_TRACE("size " + std::to_string(size));
    Screen s;
    s.g.settextstyle(SMALL_FONT, HORIZ_DIR, size);
    s.g.setcolor(YELLOW);
    s.g.outtextxy(50, 40, text.c_str());
    int origin = 0, endpoints = 0;
    for (unsigned char ch : text) {
      const StrokeGlyph& glyph = strokeGlyph(ch);
      for (const StrokeStep& step : glyph.steps) {
        // A step without drawing just moves the pen, so there need not be a pixel at its end.
        if (!step.draw) continue;
        ++endpoints;
        // The glyph's origin and the step are added before scaling, so rounding happens once. An
        // origin of 10 and a step to 3 at size 8 give 13 * 8 / 4 = 26.
        const int x = 50 + (origin + step.x) * size / 4, y = 40 + step.y * size / 4;
        EXPECT_EQ(s.at(x, y), YELLOW) << "'" << ch << "' step to " << int{step.x} << "," << int{step.y};
      }
      origin += glyph.advance;
    }
    // Guards against a font without drawn strokes, for which the loop would check nothing.
    EXPECT_GT(endpoints, 0);
    // The strokes stay inside the text's box.
    const int width = s.g.textwidth(text.c_str()), height = s.g.textheight(text.c_str());
    // The counted area has a margin of one pixel around the measured box. Equal counts mean that
    // no yellow pixel lies beyond it.
    EXPECT_EQ(s.count(50 - 1, 40 - 1, 50 + width, 40 + height, YELLOW), s.countAll(YELLOW));
  }
}

}  // namespace
