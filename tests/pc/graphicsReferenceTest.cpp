/*
 * Draws one large test card in a VGA and in a Hercules mode and compares page 0 with the reference
 * picture of the given name. The helpers each fill their own area of the card and share the
 * drawing state, so colour, line style, write mode, justification and viewport carry over from one
 * to the next. Their order and the resets at their ends are therefore part of the picture. Colours
 * are chosen by getmaxcolor, so that the same code serves 16 and 2 colours.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphicsTestMachine.h"
#include "support/screenCompare.h"

using namespace pc;
using graphicsTest::Screen;

namespace {

// A small cross at a point, to show where justified text is anchored.
void mark(Graphics& g, int x, int y) {
  // The colour stays LIGHTRED afterwards, so a caller has to set its own before drawing on.
  g.setcolor(LIGHTRED);
  g.line(x - 3, y, x + 3, y);
  g.line(x, y - 3, x, y + 3);
}

// Every fill style as a row of boxes.
void drawFills(Graphics& g, int top) {
  const std::uint8_t user[8] = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x00};
  for (int style = EMPTY_FILL; style <= USER_FILL; ++style) {
    const int left = 8 + style * 48;
    // Gives colours 1 to 13 with 16 colours. With two colours the remainder is taken by 1 and is
    // 0, so the result stays 1.
    const int colour = 1 + style % g.getmaxcolor();
    if (style == USER_FILL) {
      g.setfillpattern(user, colour);
    } else {
      g.setfillstyle(style, colour);
    }
    g.bar(left, top, left + 40, top + 30);
    g.setcolor(g.getmaxcolor());
    g.rectangle(left, top, left + 40, top + 30);
  }
}

// Every line style, thin and thick, and a fan of lines in all directions.
void drawLines(Graphics& g, int top) {
  const std::uint16_t userPatterns[] = {0x5555, 0xF0F0};
  int y = top;
  for (int thickness : {NORM_WIDTH, THICK_WIDTH}) {
    // The extra round draws USERBIT_LINE a second time. Style 5 is turned back into 4 and the
    // difference of 1 picks 0xF0F0, while the lower styles have a difference of 0 and pass 0x5555.
    for (int style = SOLID_LINE; style <= USERBIT_LINE + 1; ++style) {
      const int lineStyle = style > USERBIT_LINE ? USERBIT_LINE : style;
      g.setlinestyle(lineStyle, userPatterns[style - lineStyle], thickness);
      g.setcolor(style + 9 > g.getmaxcolor() ? g.getmaxcolor() : style + 9);
      g.line(8, y, 200, y);
      y += 5;
    }
  }
  g.setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  g.setcolor(YELLOW > g.getmaxcolor() ? g.getmaxcolor() : YELLOW);
  // The 17 lines share the start (260, top + 28) and end 4 pixels apart from x 230 to 294, odd
  // ones at the top and even ones at the bottom.
  for (int i = 0; i <= 16; ++i) g.line(260, top + 28, 230 + i * 4, i % 2 ? top : top + 56);
  g.setlinestyle(USERBIT_LINE, 0x5555, NORM_WIDTH);
  g.rectangle(300, top, 380, top + 56);
  // Later helpers draw lines without setting a style and rely on the solid thin one left here.
  g.setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  g.rectangle(304, top + 4, 376, top + 52);
}

// The XOR cursor cross over a filled bar, and a doubled XOR outline.
void drawXor(Graphics& g, int left, int top) {
  g.setfillstyle(SOLID_FILL, g.getmaxcolor() > 1 ? LIGHTGRAY : 1);
  g.bar(left, top, left + 40, top + 30);
  g.setwritemode(XOR_PUT);
  g.setcolor(WHITE);
  // The three rows and three columns cross in a 3 x 3 square that is inverted twice and so shows
  // the bar's colour again. The arms are inverted once: 7 ^ 15 = 8 on the LIGHTGRAY bar.
  for (int d = -1; d <= 1; ++d) {
    g.line(left + 20 - 5, top + 15 + d, left + 20 + 5, top + 15 + d);
    g.line(left + 20 + d, top + 15 - 4, left + 20 + d, top + 15 + 4);
  }
  g.rectangle(left - 10, top - 5, left + 50, top + 35);
  g.rectangle(left - 9, top - 4, left + 49, top + 34);
  // The lines, marks and outlines that follow are meant to be plain copies, so the write mode has
  // to go back.
  g.setwritemode(COPY_PUT);
}

// Text in both fonts with every justification around marked anchors.
void drawText(Graphics& g, int top) {
  const int maxColour = g.getmaxcolor();
  int x = 8;
  for (int size : {1, 2}) {
    g.settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
    g.setcolor(maxColour);
    g.outtextxy(x, top, "Default");
    x += g.textwidth("Default") + 8;
  }
  for (int size : {4, 6, 8}) {
    g.settextstyle(SMALL_FONT, HORIZ_DIR, size);
    g.setcolor(maxColour > 1 ? LIGHTCYAN : 1);
    g.outtextxy(x, top, "Small 0123");
    x += g.textwidth("Small 0123") + 8;
  }
  for (int h : {LEFT_TEXT, CENTER_TEXT, RIGHT_TEXT}) {
    for (int v : {BOTTOM_TEXT, CENTER_TEXT, TOP_TEXT}) {
      // The anchors form a grid with x at 60, 170 and 280. Top text comes first, at top + 40, and
      // bottom text last, at top + 76.
      const int ax = 60 + h * 110, ay = top + 40 + (2 - v) * 18;
      mark(g, ax, ay);
      g.settextjustify(h, v);
      g.settextstyle(h == CENTER_TEXT ? SMALL_FONT : DEFAULT_FONT, HORIZ_DIR, h == CENTER_TEXT ? 4 : 1);
      g.setcolor(maxColour);
      g.outtextxy(ax, ay, "Just");
    }
  }
  // The character set and the clipped text are placed by their top left corner and need this
  // justification.
  g.settextjustify(LEFT_TEXT, TOP_TEXT);
  g.settextstyle(DEFAULT_FONT, VERT_DIR, 1);
  g.outtextxy(380, top + 30, "Up");
  g.settextstyle(SMALL_FONT, VERT_DIR, 4);
  g.outtextxy(392, top + 30, "Up small");
  g.settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

// The whole character set of the default font.
void drawCharacterSet(Graphics& g, int left, int top) {
  g.settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  g.setcolor(g.getmaxcolor());
  // Code 0 ends a string and cannot be drawn. Code 65 goes to column 1 of row 2, that is left + 8,
  // top + 18.
  for (int ch = 1; ch < 256; ++ch) {
    const char text[2] = {static_cast<char>(ch), 0};
    g.outtextxy(left + (ch % 32) * 8, top + (ch / 32) * 9, text);
  }
}

// Twenty image blocks of one drawing, put with every operation.
void drawImageBlocks(Graphics& g, int left, int top) {
  const int maxColour = g.getmaxcolor();
  g.setfillstyle(SOLID_FILL, maxColour > 1 ? BLUE : 1);
  g.bar(left, top, left + 19, top + 13);
  g.setcolor(maxColour > 1 ? YELLOW : 0);
  g.line(left, top, left + 19, top + 13);
  g.setcolor(maxColour > 1 ? LIGHTRED : 0);
  g.rectangle(left + 3, top + 3, left + 12, top + 10);
  std::vector<std::uint8_t> block(g.imagesize(left, top, left + 19, top + 13));
  g.getimage(left, top, left + 19, top + 13, block.data());
  g.setfillstyle(CLOSE_DOT_FILL, maxColour > 1 ? LIGHTGREEN : 1);
  g.bar(left + 24, top, left + 24 + 5 * 24, top + 4 * 18);
  // The operation equals the column, so the four rows repeat the same five operations over
  // different parts of the dotted background.
  for (int i = 0; i < 20; ++i) {
    g.putimage(left + 24 + (i % 5) * 24, top + (i / 5) * 18, block.data(), i % 5);
  }
}

void drawTestCard(Graphics& g) {
  g.setbkcolor(BLACK);
  g.cleardevice();
  drawFills(g, 4);
  drawLines(g, 44);
  drawXor(g, 440, 60);
  drawText(g, 110);
  drawCharacterSet(g, 8, 230);
  // A clipping viewport cuts through a bar, a line and text.
  g.setviewport(300, 230, 420, 290, true);
  g.setfillstyle(SLASH_FILL, g.getmaxcolor() > 1 ? MAGENTA : 1);
  g.bar(-20, 10, 60, 80);
  g.setcolor(g.getmaxcolor());
  g.line(-30, -5, 200, 70);
  g.settextstyle(DEFAULT_FONT, HORIZ_DIR, 3);
  g.outtextxy(50, -6, "Clip");
  // drawImageBlocks passes absolute positions, which are right only with the viewport back at the
  // full screen.
  g.setviewport(0, 0, g.getmaxx(), g.getmaxy(), true);
  drawImageBlocks(g, 440, 230);
}

TEST(GraphicsReference, VgaTestCard) {
  Screen s(Adapter::vga, VGA, VGAMED);
  drawTestCard(s.g);
  EXPECT_TRUE(matchesReference(s.g, 0, "graphicsTestCardVga"));
}

TEST(GraphicsReference, HerculesTestCard) {
  Screen s(Adapter::hercules, HERCMONO, HERCMONOHI);
  drawTestCard(s.g);
  EXPECT_TRUE(matchesReference(s.g, 0, "graphicsTestCardHercules"));
}

}  // namespace
