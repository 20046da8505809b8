/*
 * Draws text on a simulated VGA screen and checks that the page reader finds it by content, colour
 * and position.
 */
#include <gtest/gtest.h>

#include "pc/bgi.h"
#include "sim/testMachine.h"
#include "support/pageReader.h"

namespace support {
namespace {

TEST(PageReader, FindsTextInTheDefaultFont) {
  sim::TestMachine tm;
  int driver = pc::VGA, mode = pc::VGAHI;
  pc::initgraph(&driver, &mode);
  pc::setcolor(pc::YELLOW);
  pc::outtextxy(17, 33, "Hello");
  pc::setfillstyle(pc::SOLID_FILL, pc::BLUE);
  pc::bar(100, 100, 300, 120);
  pc::setcolor(pc::WHITE);
  pc::outtextxy(104, 106, "On blue");

  const PageReader page(tm.machine().graphics(), 0);
  EXPECT_EQ(page.findText("Hello", pc::YELLOW), (Point{17, 33}));
  // A match may start inside a word: one 8-pixel character further on, 17 + 8 = 25.
  EXPECT_EQ(page.findText("ello", pc::YELLOW), (Point{25, 33}));
  EXPECT_EQ(page.findText("On blue", pc::WHITE), (Point{104, 106}));
  EXPECT_FALSE(page.showsText("Hello", pc::WHITE)) << "another colour";
  EXPECT_FALSE(page.showsText("Help", pc::YELLOW));
  EXPECT_FALSE(page.showsText("", pc::YELLOW));
  // Both corners count, so the bar is 201 by 21 pixels, each either blue or white text.
  EXPECT_EQ(page.count(100, 100, 300, 120, pc::BLUE) + page.count(100, 100, 300, 120, pc::WHITE), 201 * 21);
  EXPECT_EQ(page.at(640, 0), -1);
}

}  // namespace
}  // namespace support
