/*
 * Checks how blocks of pixels are sized, read from the simulated screen and written back. The
 * tests size a buffer with imagesize, fill it with getimage and pass it to putimage, then compare
 * raw bytes or the pixels that Screen reads at absolute positions. Screens that need content are
 * painted by a fixed formula, so a second one painted alike can serve as the untouched original.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphicsTestMachine.h"

using namespace pc;
using graphicsTest::Screen;

namespace {

// A screen full of different colours in every plane.
void paintBusy(Graphics& g) {
  // The colour depends on the position alone: at (3, 2) it is 21 + 6 + 1 = 28, masked to 12.
  // putpixel is viewport relative, so a viewport has to be set after painting.
  for (int y = 0; y <= g.getmaxy(); ++y) {
    for (int x = 0; x <= g.getmaxx(); ++x) g.putpixel(x, y, (x * 7 + y * 3 + (x ^ y)) & 15);
  }
}

std::vector<std::uint8_t> grab(const Graphics& g, int left, int top, int right, int bottom) {
  // The 0xEE filling exposes bytes that getimage leaves unwritten.
  std::vector<std::uint8_t> block(g.imagesize(left, top, right, bottom), 0xEE);
  g.getimage(left, top, right, bottom, block.data());
  return block;
}

TEST(GraphicsImage, ImageSize) {
  struct Case {
    Adapter adapter;
    int driver, mode;
    int left, top, right, bottom;
    unsigned size;
  };
  // A block is 4 header bytes, the rows with one bit per pixel and plane, rounded up to whole
  // bytes per plane, and 2 spare bytes. Nine VGA pixels need 2 bytes in each of 4 planes, so 4 + 8
  // + 2 = 14. One full VGA row takes 320, so 204 rows give 65286, while 205 would need 65606,
  // which does not fit 16 bits and is reported as 0xFFFF.
  const Case cases[] = {
      {Adapter::vga, VGA, VGAMED, 0, 0, 0, 0, 10},
      {Adapter::vga, VGA, VGAMED, 0, 0, 7, 0, 10},
      {Adapter::vga, VGA, VGAMED, 0, 0, 8, 0, 14},
      {Adapter::vga, VGA, VGAMED, 0, 5, 639, 5, 326},
      {Adapter::vga, VGA, VGAMED, 0, 5, 640, 5, 330},  // a screen dump record
      {Adapter::vga, VGA, VGAMED, 10, 10, 1, 1, 86},   // corners in any order
      {Adapter::vga, VGA, VGAMED, 0, 0, 639, 203, 65286},
      {Adapter::vga, VGA, VGAMED, 0, 0, 639, 204, 0xFFFF},
      {Adapter::vga, VGA, VGAMED, 0, 0, 639, 349, 0xFFFF},
      {Adapter::hercules, HERCMONO, HERCMONOHI, 0, 0, 719, 0, 96},
      {Adapter::hercules, HERCMONO, HERCMONOHI, 0, 0, 719, 347, 31326},
      {Adapter::hercules, HERCMONO, HERCMONOHI, 0, 0, 9, 1, 10},
  };
  for (const Case& c : cases) {
    Screen s(c.adapter, c.driver, c.mode);
    EXPECT_EQ(s.g.imagesize(c.left, c.top, c.right, c.bottom), c.size)
        << "driver " << c.driver << ": " << c.left << "," << c.top << " - " << c.right << "," << c.bottom;
  }
}

TEST(GraphicsImage, BlockLayoutIsRowsOfPlanesHighBitLeftmost) {
  Screen s;
  s.g.setviewport(100, 100, 200, 200, true);
  s.g.putpixel(0, 0, 1);
  s.g.putpixel(1, 0, 2);
  s.g.putpixel(8, 0, 15);
  s.g.putpixel(9, 0, 4);
  for (int x = 0; x < 10; ++x) s.g.putpixel(x, 1, 8);
  // Pixels 8 and 9 go into the second byte of a plane. In plane 2 they come from colours 15 and 4,
  // hence 0x80 | 0x40 = 0xC0.
  const std::vector<std::uint8_t> expected = {
      9,    0,    1,    0,                             // width - 1, height - 1
      0x80, 0x80, 0x40, 0x80, 0x00, 0xC0, 0x00, 0x80,  // row 0, planes 0 to 3
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xC0,  // row 1
      0,    0,                                         // spare
  };
  EXPECT_EQ(grab(s.g, 0, 0, 9, 1), expected);
}

TEST(GraphicsImage, TwoColourBlocksHaveOnePlane) {
  Screen s(Adapter::hercules, HERCMONO, HERCMONOHI);
  s.g.putpixel(0, 0, WHITE);
  s.g.putpixel(9, 0, 1);
  s.g.putpixel(4, 1, 1);
  const std::vector<std::uint8_t> expected = {9, 0, 1, 0, 0x80, 0x40, 0x08, 0x00, 0, 0};
  EXPECT_EQ(grab(s.g, 0, 0, 9, 1), expected);
}

TEST(GraphicsImage, ScreenRowRecord) {
  Screen s;
  paintBusy(s.g);
  // Longer than the 4 + 320 + 2 = 326 bytes of the block, so that the 0xEE behind it reveals an
  // overrun.
  std::vector<std::uint8_t> row(640, 0xEE);
  s.g.getimage(0, 7, s.g.getmaxx(), 7, row.data());
  EXPECT_EQ(row[0] | row[1] << 8, 639);
  EXPECT_EQ(row[2] | row[3] << 8, 0);
  EXPECT_EQ(row[324], 0);
  EXPECT_EQ(row[325], 0);
  EXPECT_EQ(row[326], 0xEE) << "nothing is written past the block";
}

TEST(GraphicsImage, RoundTripsAreExact) {
  struct Case {
    Adapter adapter;
    int driver, mode;
    int left, top, right, bottom;
  };
  const Case cases[] = {
      {Adapter::vga, VGA, VGAMED, 3, 4, 3, 4},
      {Adapter::vga, VGA, VGAMED, 0, 0, 6, 2},
      {Adapter::vga, VGA, VGAMED, 5, 9, 12, 30},
      {Adapter::vga, VGA, VGAMED, 17, 3, 25, 40},
      {Adapter::vga, VGA, VGAMED, 0, 100, 639, 101},
      {Adapter::vga, VGA, VGAHI, 33, 400, 300, 479},
      {Adapter::hercules, HERCMONO, HERCMONOHI, 1, 2, 719, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("driver " + std::to_string(c.driver) + ": " + std::to_string(c.left) + "," +
                 std::to_string(c.top) + " - " + std::to_string(c.right) + "," + std::to_string(c.bottom));
    Screen s(c.adapter, c.driver, c.mode);
    paintBusy(s.g);
    const auto block = grab(s.g, c.left, c.top, c.right, c.bottom);
    std::vector<int> before;
    for (int y = c.top; y <= c.bottom; ++y) {
      for (int x = c.left; x <= c.right; ++x) before.push_back(s.at(x, y));
    }
    // Without the clearing, a putimage that did nothing would still leave the expected pixels.
    s.g.cleardevice();
    s.g.putimage(c.left, c.top, block.data(), COPY_PUT);
    std::vector<int> after;
    for (int y = c.top; y <= c.bottom; ++y) {
      for (int x = c.left; x <= c.right; ++x) after.push_back(s.at(x, y));
    }
    EXPECT_EQ(after, before);
    const int area = (c.right - c.left + 1) * (c.bottom - c.top + 1);
    // Black pixels must be the whole area outside the rectangle plus those the image itself holds,
    // so a coloured pixel spilled over the edge lowers the total.
    EXPECT_EQ(s.countAll(BLACK),
              s.g.width() * s.g.height() - area + s.count(c.left, c.top, c.right, c.bottom, 0));
    EXPECT_EQ(grab(s.g, c.left, c.top, c.right, c.bottom), block);
  }
}

TEST(GraphicsImage, ViewportRelativeGetAndPut) {
  Screen s;
  paintBusy(s.g);
  const auto absolute = grab(s.g, 50, 60, 70, 80);
  s.g.setviewport(40, 50, 300, 300, true);
  EXPECT_EQ(grab(s.g, 10, 10, 30, 30), absolute);
  s.g.putimage(100, 100, absolute.data(), COPY_PUT);
  // The viewport starts at (40, 50), so its (100, 100) is the absolute (140, 150). The copy does
  // not overlap the source area, which can therefore be compared on the same screen.
  for (int y = 0; y <= 20; ++y) {
    for (int x = 0; x <= 20; ++x) ASSERT_EQ(s.at(140 + x, 150 + y), s.at(50 + x, 60 + y)) << x << "," << y;
  }
}

TEST(GraphicsImage, WriteOperations) {
  struct Case {
    int op;
    int (*expected)(int screen, int image);
  };
  const Case cases[] = {
      {COPY_PUT, [](int, int image) { return image; }},
      {XOR_PUT, [](int screen, int image) { return screen ^ image; }},
      {OR_PUT, [](int screen, int image) { return screen | image; }},
      {AND_PUT, [](int screen, int image) { return screen & image; }},
      {NOT_PUT, [](int, int image) { return ~image & 15; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("operation " + std::to_string(c.op));
    Screen s;
    paintBusy(s.g);
    const auto block = grab(s.g, 0, 0, 15, 15);
    s.g.putimage(3, 5, block.data(), c.op);
    // The image lands on (3, 5) to (18, 20) and overwrites part of the area it was read from, so a
    // second screen supplies both the old colour and the image colour.
    Screen reference;
    paintBusy(reference.g);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        ASSERT_EQ(s.at(3 + x, 5 + y), c.expected(reference.at(3 + x, 5 + y), reference.at(x, y)))
            << x << "," << y;
      }
    }
  }
}

TEST(GraphicsImage, XorPutTwiceRestores) {
  Screen s;
  paintBusy(s.g);
  const auto block = grab(s.g, 10, 10, 60, 40);
  const auto before = grab(s.g, 0, 0, 200, 200);
  s.g.putimage(33, 21, block.data(), XOR_PUT);
  // Rules out a putimage that does nothing, which would pass the final comparison as well.
  EXPECT_NE(grab(s.g, 0, 0, 200, 200), before);
  s.g.putimage(33, 21, block.data(), XOR_PUT);
  EXPECT_EQ(grab(s.g, 0, 0, 200, 200), before);
}

TEST(GraphicsImage, PutImageIsClippedPixelByPixel) {
  struct Case {
    int left, top;
    bool clip;
  };
  // The clipped cases cross the left and top, the right and bottom, and the left and bottom edges
  // of the viewport. The unclipped ones start at x 100 - 150 = -50 and 100 + 600 = 700, so the 40
  // pixel wide image misses the 640 pixel wide screen and nothing may be drawn.
  const Case cases[] = {
      {-5, -7, true}, {90, 40, true}, {-5, 45, true}, {-150, -60, false}, {600, 330, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.left) + "," + std::to_string(c.top) + (c.clip ? " clipped" : ""));
    Screen source;
    paintBusy(source.g);
    const auto block = grab(source.g, 0, 0, 39, 29);
    Screen s;
    s.g.setviewport(100, 50, 199, 99, c.clip);
    s.g.putimage(c.left, c.top, block.data(), COPY_PUT);
    for (int y = 0; y < s.g.height(); ++y) {
      for (int x = 0; x < s.g.width(); ++x) {
        const int ix = x - 100 - c.left, iy = y - 50 - c.top;
        const bool inImage = ix >= 0 && ix < 40 && iy >= 0 && iy < 30;
        const bool visible = !c.clip || (x >= 100 && x <= 199 && y >= 50 && y <= 99);
        ASSERT_EQ(s.at(x, y), inImage && visible ? source.at(ix, iy) : 0) << x << "," << y;
      }
    }
  }
}

}  // namespace
