/*
 * Draws shapes on a 640 by 350 test screen and checks the result by reading pixels back. Each test
 * makes fresh screens, sets viewport, colours, fill, line or write mode, draws through the
 * screen's Graphics, and then compares pixel counts or whole-page copies with figures worked out
 * by hand. Drawing takes viewport coordinates, while the screen's own pixel reads and counts take
 * absolute ones, so expected positions have the viewport's corner added. Corners are inclusive,
 * which is why a span from a to b counts b - a + 1 pixels.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphicsTestMachine.h"

using namespace pc;
using graphicsTest::Screen;

namespace {

// Copies the page, one byte per pixel, so that a picture taken before a draw is not changed by it
// and two screens can be compared whole.
std::vector<std::uint8_t> snapshot(const Graphics& g, int page) {
  return std::vector<std::uint8_t>(g.page(page), g.page(page) + g.width() * g.height());
}

// The absolute pixels of a horizontal run that hold `value`, as offsets from
// its start.
std::vector<int> runPixels(const Screen& s, int x1, int x2, int y, int value) {
  std::vector<int> found;
  // The run is walked in drawing order, so offset 0 is x1 even when the line goes leftwards: from
  // 25 to 10, a pixel at x = 24 is offset 1. Ending at x2 + step keeps x2 itself in the run.
  const int step = x2 >= x1 ? 1 : -1;
  for (int x = x1, i = 0; x != x2 + step; x += step, ++i) {
    if (s.at(x, y) == value) found.push_back(i);
  }
  return found;
}

// A busy background so that copy and XOR writes show.
void paintBackground(Graphics& g) {
  g.setfillstyle(XHATCH_FILL, LIGHTBLUE);
  g.bar(0, 0, g.getmaxx(), g.getmaxy());
  // Leaves a solid white fill selected, so that a test's later bars do not inherit the hatch.
  g.setfillstyle(SOLID_FILL, WHITE);
}

TEST(GraphicsClip, NothingIsDrawnOutsideAClippingViewport) {
  struct Case {
    std::string name;
    std::function<void(Graphics&)> draw;
  };
  // The cases reach past the 100 by 50 viewport on one or more sides, and each must still leave
  // some ink inside it.
  const std::vector<Case> cases = {
      {"bar", [](Graphics& g) { g.bar(-20, -20, 500, 300); }},
      {"patterned bar", [](Graphics& g) { g.setfillstyle(HATCH_FILL, RED), g.bar(-20, -20, 500, 300); }},
      {"lines",
       [](Graphics& g) { g.line(-50, -10, 300, 150), g.line(50, -100, 50, 500), g.line(-9, 0, 200, 0); }},
      {"thick line", [](Graphics& g) { g.setlinestyle(SOLID_LINE, 0, THICK_WIDTH), g.line(-5, 0, 200, 0); }},
      {"rectangle", [](Graphics& g) { g.rectangle(-1, -1, 99, 60); }},
      {"pixels",
       [](Graphics& g) {
         // Three points lie one pixel outside the left, right and bottom edges; (99, 49) is the
         // last one inside and gives the case its ink.
         g.putpixel(-1, 0, 15), g.putpixel(100, 49, 15), g.putpixel(0, 50, 15), g.putpixel(99, 49, 15);
       }},
      {"text",
       [](Graphics& g) { g.settextstyle(DEFAULT_FONT, HORIZ_DIR, 3), g.outtextxy(-8, -8, "Clip me"); }},
      {"small text",
       [](Graphics& g) { g.settextstyle(SMALL_FONT, HORIZ_DIR, 9), g.outtextxy(80, 30, "Wq"); }},
      {"clear", [](Graphics& g) { g.setbkcolor(CYAN), g.clearviewport(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    s.g.setviewport(100, 50, 199, 99, true);
    c.draw(s.g);
    // Outside the viewport everything is still black.
    EXPECT_EQ(s.countAll(BLACK), s.g.width() * s.g.height() - (100 * 50 - s.count(100, 50, 199, 99, BLACK)));
    // Without this check a call that drew nothing at all would pass the one above.
    EXPECT_LT(s.count(100, 50, 199, 99, BLACK), 100 * 50) << "something was drawn inside";
  }
}

TEST(GraphicsClip, ViewportCoordinatesAndItsEdges) {
  Screen s;
  s.g.setviewport(100, 50, 199, 99, true);
  s.g.putpixel(0, 0, RED);
  s.g.putpixel(99, 49, GREEN);
  EXPECT_EQ(s.at(100, 50), RED);
  EXPECT_EQ(s.at(199, 99), GREEN);
  // getpixel takes viewport coordinates like putpixel, so (99, 49) here is the absolute (199, 99)
  // read above.
  EXPECT_EQ(s.g.getpixel(99, 49), GREEN);
  EXPECT_EQ(s.countAll(BLACK), s.g.width() * s.g.height() - 2);
}

TEST(GraphicsClip, WithoutClippingDrawingStopsAtTheScreen) {
  Screen s;  // 640 x 350
  s.g.setviewport(100, 50, 199, 99, false);
  // The viewport still moves the origin: the bar starts at (90, 40) and is cut at the screen's
  // edge, leaving 640 - 90 = 550 columns and 350 - 40 = 310 rows.
  s.g.bar(-10, -10, 1000, 1000);
  EXPECT_EQ(s.count(90, 40, 639, 349, WHITE), 550 * 310);
  EXPECT_EQ(s.countAll(WHITE), 550 * 310);
  s.g.line(-200, -50, 900, -50);  // the screen's top row
  EXPECT_EQ(s.count(0, 0, 639, 0, WHITE), 640);
}

TEST(GraphicsClip, ClearViewportFillsItWithTheBackgroundAndHomes) {
  Screen s;
  s.g.setviewport(10, 10, 19, 19, true);
  // Moves the current point off the origin first, or the checks for 0, 0 at the end would prove
  // nothing.
  s.g.moveto(5, 5);
  s.g.setbkcolor(MAGENTA);
  s.g.clearviewport();
  EXPECT_EQ(s.count(10, 10, 19, 19, MAGENTA), 100);
  EXPECT_EQ(s.countAll(MAGENTA), 100);
  EXPECT_EQ(s.g.getx(), 0);
  EXPECT_EQ(s.g.gety(), 0);
}

TEST(GraphicsClip, InvalidViewportIsRefused) {
  Screen s;
  s.g.setviewport(10, 10, 20, 20, true);
  // In turn: left below 0, right and bottom one past the last pixel of 639 and 349, then left
  // beyond right and top beyond bottom. The viewport set before must survive each.
  const int bad[][4] = {{-1, 0, 10, 10}, {0, 0, 640, 10}, {0, 0, 10, 350}, {20, 0, 10, 10}, {0, 20, 10, 10}};
  for (const auto& r : bad) {
    s.g.setviewport(r[0], r[1], r[2], r[3], true);
    EXPECT_EQ(s.g.graphresult(), grError) << r[0] << "," << r[1] << "," << r[2] << "," << r[3];
    EXPECT_EQ(s.g.getviewsettings().left, 10);
    EXPECT_EQ(s.g.getviewsettings().right, 20);
  }
}

TEST(GraphicsFill, PatternsAreTiedToTheScreen) {
  const std::uint8_t user[8] = {0x80, 0x41, 0x22, 0x14, 0x08, 0xF0, 0x0F, 0xAA};
  Screen s;
  s.g.setbkcolor(BLUE);
  s.g.setfillpattern(user, YELLOW);
  // A bar at an odd place inside an odd viewport still follows the screen's
  // grid: row y % 8, bit 7 - x % 8.
  s.g.setviewport(3, 5, 300, 200, true);
  s.g.bar(10, 7, 40, 30);
  for (int y = 12; y <= 35; ++y) {
    for (int x = 13; x <= 43; ++x) {
      // For example, at y = 12 the row is user[4] = 0x08: x = 20 looks at bit 3 and is yellow, x =
      // 13 looks at bit 2 and is blue. Clear bits are painted in the background colour, so no
      // black stays within the bar.
      const int expected = (user[y % 8] >> (7 - x % 8)) & 1 ? YELLOW : BLUE;
      ASSERT_EQ(s.at(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(s.count(13, 12, 43, 35, BLACK), 0);
  EXPECT_EQ(s.countAll(BLACK), 640 * 350 - 31 * 24);
}

TEST(GraphicsFill, AdjacentPatternedBarsJoinWithoutSeams) {
  // Empty and solid fills are left out because the last two checks need a pattern that shows both
  // the fill colour and black.
  for (int style = LINE_FILL; style < USER_FILL; ++style) {
    SCOPED_TRACE("fill style " + std::to_string(style));
    Screen whole, parts;
    whole.g.setfillstyle(style, LIGHTRED);
    whole.g.bar(5, 3, 60, 40);
    parts.g.setfillstyle(style, LIGHTRED);
    parts.g.bar(5, 3, 20, 40);
    parts.g.bar(21, 3, 60, 17);
    parts.g.bar(21, 18, 60, 40);
    EXPECT_EQ(snapshot(whole.g, 0), snapshot(parts.g, 0));
    EXPECT_GT(whole.count(5, 3, 60, 40, LIGHTRED), 0);
    EXPECT_GT(whole.count(5, 3, 60, 40, BLACK), 0);
  }
}

TEST(GraphicsFill, BarNormalisesCornersAndIgnoresWriteModeAndOutline) {
  Screen s;
  paintBackground(s.g);
  s.g.setwritemode(XOR_PUT);
  s.g.setcolor(RED);
  s.g.setfillstyle(SOLID_FILL, GREEN);
  s.g.bar(30, 20, 10, 5);
  // Drawn twice on purpose: if the bar obeyed XOR mode, the second would undo the first.
  s.g.bar(30, 20, 10, 5);
  EXPECT_EQ(s.count(10, 5, 30, 20, GREEN), 21 * 16);
  EXPECT_EQ(s.countAll(GREEN), 21 * 16);
  EXPECT_EQ(s.countAll(RED), 0);
}

TEST(GraphicsFill, EmptyFillTakesTheBackgroundColour) {
  Screen s;
  s.g.setfillstyle(SOLID_FILL, WHITE);
  s.g.bar(0, 0, 9, 9);
  s.g.setbkcolor(BROWN);
  s.g.setfillstyle(EMPTY_FILL, WHITE);
  s.g.bar(2, 2, 7, 7);
  // The white given with EMPTY_FILL is not used. The inner 6 by 6 pixels turn brown and the other
  // 100 - 36 = 64 stay white.
  EXPECT_EQ(s.count(0, 0, 9, 9, BROWN), 36);
  EXPECT_EQ(s.count(0, 0, 9, 9, WHITE), 64);
}

TEST(GraphicsFill, InvalidFillStyleKeepsTheOldOne) {
  Screen s;
  s.g.setfillstyle(SOLID_FILL, RED);
  s.g.setfillstyle(13, BLUE);
  EXPECT_EQ(s.g.graphresult(), grError);
  s.g.bar(0, 0, 0, 0);
  EXPECT_EQ(s.at(0, 0), RED);
}

TEST(GraphicsLine, BresenhamLinesReachBothEndsWithOnePixelPerStep) {
  const int lines[][4] = {{10, 10, 10, 10}, {10, 10, 50, 10}, {50, 20, 10, 20}, {10, 10, 10, 60},
                          {10, 10, 50, 23}, {50, 23, 10, 10}, {10, 60, 23, 10}, {40, 10, 10, 70},
                          {10, 10, 40, 40}, {40, 10, 10, 40}};
  for (const auto& l : lines) {
    SCOPED_TRACE(std::to_string(l[0]) + "," + std::to_string(l[1]) + " - " + std::to_string(l[2]) + "," +
                 std::to_string(l[3]));
    Screen s;
    s.g.line(l[0], l[1], l[2], l[3]);
    EXPECT_EQ(s.at(l[0], l[1]), WHITE);
    EXPECT_EQ(s.at(l[2], l[3]), WHITE);
    const int dx = std::abs(l[2] - l[0]), dy = std::abs(l[3] - l[1]);
    // From (10, 10) to (50, 23) dx is 40 and dy 13, so 41 pixels; the single point gives 0 + 1.
    EXPECT_EQ(s.countAll(WHITE), std::max(dx, dy) + 1);
    // One pixel on each step of the major axis, all within the box.
    EXPECT_EQ(s.count(std::min(l[0], l[2]), std::min(l[1], l[3]), std::max(l[0], l[2]), std::max(l[1], l[3]),
                      WHITE),
              std::max(dx, dy) + 1);
    if (dx >= dy) {
      for (int x = std::min(l[0], l[2]); x <= std::max(l[0], l[2]); ++x)
        EXPECT_EQ(s.count(x, 0, x, 349, WHITE), 1);
    } else {
      for (int y = std::min(l[1], l[3]); y <= std::max(l[1], l[3]); ++y)
        EXPECT_EQ(s.count(0, y, 639, y, WHITE), 1);
    }
  }
}

TEST(GraphicsLine, PatternsStartAtTheFirstPixelOfEachLine) {
  struct Case {
    int style;
    std::uint16_t pattern;
    int x1, x2;
    std::vector<int> drawn;  // offsets from the line's first pixel
  };
  // The highest bit belongs to the first pixel and the pattern repeats after 16: 0x8000 draws
  // offsets 0, 16 and 32, and 0x0001 draws 15 and 31. The pattern argument counts only for
  // USERBIT_LINE, as the last two cases show.
  const std::vector<Case> cases = {
      {USERBIT_LINE, 0x5555, 10, 25, {1, 3, 5, 7, 9, 11, 13, 15}},
      {USERBIT_LINE, 0x5555, 25, 10, {1, 3, 5, 7, 9, 11, 13, 15}},
      {USERBIT_LINE, 0xAAAA, 11, 26, {0, 2, 4, 6, 8, 10, 12, 14}},
      {USERBIT_LINE, 0x8000, 0, 40, {0, 16, 32}},
      {USERBIT_LINE, 0x0001, 0, 40, {15, 31}},
      {USERBIT_LINE, 0xF00F, 100, 120, {0, 1, 2, 3, 12, 13, 14, 15, 16, 17, 18, 19}},
      {DOTTED_LINE, 0, 10, 19, {0, 2, 4, 6, 8}},
      {SOLID_LINE, 0x0001, 10, 13, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style) + " pattern " + std::to_string(c.pattern) + " from " +
                 std::to_string(c.x1) + " to " + std::to_string(c.x2));
    Screen s;
    s.g.setlinestyle(c.style, c.pattern, NORM_WIDTH);
    s.g.line(c.x1, 7, c.x2, 7);
    EXPECT_EQ(runPixels(s, c.x1, c.x2, 7, WHITE), c.drawn);
    // The same along a vertical line.
    s.g.line(300, c.x1, 300, c.x2);
    std::vector<int> down;
    // Walks the column as runPixels walks a row. Column 300 lies right of every horizontal case,
    // so the two lines never mix, and equal offsets show that the pattern starts afresh for the
    // second line.
    const int step = c.x2 >= c.x1 ? 1 : -1;
    for (int y = c.x1, i = 0; y != c.x2 + step; y += step, ++i) {
      if (s.at(300, y) == WHITE) down.push_back(i);
    }
    EXPECT_EQ(down, c.drawn);
  }
}

TEST(GraphicsLine, PatternFollowsTheMajorAxisOfSteepLines) {
  Screen s;
  s.g.setlinestyle(USERBIT_LINE, 0xAAAA, NORM_WIDTH);
  s.g.line(10, 10, 14, 29);  // 20 steps down, 4 across
  EXPECT_EQ(s.countAll(WHITE), 10);
  for (int y = 10; y <= 29; ++y) EXPECT_EQ(s.count(0, y, 639, y, WHITE), (y - 10) % 2 == 0 ? 1 : 0) << y;
}

TEST(GraphicsLine, ThickLinesAreThreePixelsAcross) {
  Screen s;
  s.g.setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  s.g.line(10, 10, 30, 10);
  EXPECT_EQ(s.count(10, 9, 30, 11, WHITE), 63);
  s.g.line(100, 10, 100, 30);
  EXPECT_EQ(s.count(99, 10, 101, 30, WHITE), 63);
  // 21 steps by 3 pixels for each line; the total also shows that the thickness adds nothing
  // beyond the end points.
  EXPECT_EQ(s.countAll(WHITE), 126);
}

TEST(GraphicsLine, LineToMovesTheCurrentPointAndLineDoesNot) {
  Screen s;
  s.g.setviewport(50, 50, 300, 300, true);
  s.g.moveto(10, 10);
  s.g.line(0, 0, 5, 5);
  EXPECT_EQ(s.g.getx(), 10);
  s.g.lineto(20, 10);
  EXPECT_EQ(s.g.getx(), 20);
  EXPECT_EQ(s.g.gety(), 10);
  // The viewport's corner at (50, 50) puts the lineto on row 60, columns 60 to 70, clear of the
  // diagonal that ends at (55, 55).
  EXPECT_EQ(s.count(60, 60, 70, 60, WHITE), 11);
}

TEST(GraphicsLine, RectangleDrawsItsFourEdgesWithTheLineStyle) {
  Screen s;
  s.g.setcolor(YELLOW);
  s.g.rectangle(30, 20, 10, 5);  // corners in any order
  // The corners count once, with the horizontal edges, which leaves the 14 rows from 6 to 19 for
  // each side.
  EXPECT_EQ(s.countAll(YELLOW), 2 * 21 + 2 * 14);
  EXPECT_EQ(s.count(10, 5, 30, 5, YELLOW), 21);
  EXPECT_EQ(s.count(10, 20, 30, 20, YELLOW), 21);
  EXPECT_EQ(s.count(10, 5, 10, 20, YELLOW), 16);
  EXPECT_EQ(s.count(30, 5, 30, 20, YELLOW), 16);
  EXPECT_EQ(s.count(11, 6, 29, 19, YELLOW), 0);

  Screen dotted;
  dotted.g.setlinestyle(USERBIT_LINE, 0x5555, NORM_WIDTH);
  dotted.g.rectangle(0, 0, 9, 9);
  EXPECT_EQ(runPixels(dotted, 0, 9, 0, WHITE), (std::vector<int>{1, 3, 5, 7, 9}));
  EXPECT_EQ(runPixels(dotted, 0, 9, 9, WHITE), (std::vector<int>{1, 3, 5, 7, 9}));
  EXPECT_EQ(dotted.count(0, 1, 0, 8, WHITE), 4);
}

TEST(GraphicsLine, XorTwiceRestoresTheScreen) {
  struct Case {
    std::string name;
    std::function<void(Graphics&)> draw;
  };
  const std::vector<Case> cases = {
      {"line", [](Graphics& g) { g.line(3, 7, 211, 93); }},
      {"dotted thick line",
       [](Graphics& g) { g.setlinestyle(DOTTED_LINE, 0, THICK_WIDTH), g.line(3, 97, 111, 7); }},
      {"rectangles", [](Graphics& g) { g.rectangle(20, 20, 200, 100), g.rectangle(21, 21, 199, 99); }},
      {"lineto", [](Graphics& g) { g.moveto(5, 5), g.lineto(300, 5), g.lineto(300, 200); }},
      {"cursor cross", [](Graphics& g) {
         // Three rows and three columns overlap in a 3 by 3 middle, whose pixels are XORed twice
         // within a single draw.
         for (int d = -1; d <= 1; ++d) {
           g.line(100 - 5, 50 + d, 100 + 5, 50 + d);
           g.line(100 + d, 50 - 4, 100 + d, 50 + 4);
         }
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    paintBackground(s.g);
    const auto before = snapshot(s.g, 0);
    s.g.setcolor(WHITE);
    s.g.setwritemode(XOR_PUT);
    c.draw(s.g);
    const auto once = snapshot(s.g, 0);
    EXPECT_NE(once, before);
    for (std::size_t i = 0; i < once.size(); ++i) {
      // An unchanged pixel is allowed because overlapping strokes cancel; any other value means
      // that something besides XOR with white was written.
      ASSERT_TRUE(once[i] == before[i] || once[i] == (before[i] ^ WHITE)) << "pixel " << i;
    }
    c.draw(s.g);
    EXPECT_EQ(snapshot(s.g, 0), before);
  }
}

TEST(GraphicsLine, XorRectangleKeepsItsCornersAndCrossShowsItsMiddle) {
  Screen s;
  s.g.setwritemode(XOR_PUT);
  s.g.setcolor(WHITE);
  s.g.rectangle(10, 10, 20, 15);
  for (auto [x, y] : {std::pair{10, 10}, {20, 10}, {10, 15}, {20, 15}})
    EXPECT_EQ(s.at(x, y), WHITE) << x << "," << y;
  // The sides add only the 4 rows between the corners. A corner drawn by both an edge and a side
  // would be XORed back to black.
  EXPECT_EQ(s.countAll(WHITE), 2 * 11 + 2 * 4);

  Screen cross;
  cross.g.setwritemode(XOR_PUT);
  for (int d = -1; d <= 1; ++d) {
    cross.g.line(95, 50 + d, 105, 50 + d);
    cross.g.line(100 + d, 46, 100 + d, 54);
  }
  EXPECT_EQ(cross.count(99, 49, 101, 51, BLACK), 9) << "the middle is XORed twice";
  // The 9 middle pixels are in both the 33 of the rows and the 27 of the columns and end up black,
  // so they are taken off twice, leaving 42.
  EXPECT_EQ(cross.countAll(WHITE), 33 + 27 - 2 * 9);
}

TEST(GraphicsLine, PutPixelIgnoresWriteModeAndLineStyle) {
  Screen s;
  paintBackground(s.g);
  s.g.setwritemode(XOR_PUT);
  s.g.setlinestyle(USERBIT_LINE, 0x0000, NORM_WIDTH);
  s.g.putpixel(4, 4, RED);
  // A second XOR would bring the background back, and the all-zero line pattern would draw
  // nothing, so red here rules out both.
  s.g.putpixel(4, 4, RED);
  EXPECT_EQ(s.at(4, 4), RED);
}

}  // namespace
