#include <gtest/gtest.h>

#include <string>

#include "inputScreen.h"
#include "support/pageReader.h"

namespace ui {
namespace {

using inputTest::InputScreen;

constexpr int x1 = 100, y1 = 100, x2 = 160, y2 = 116;
constexpr int midX = (x1 + x2) / 2, midY = (y1 + y2) / 2;

support::PageReader reader(const InputScreen& s) { return support::PageReader(s.graphics(), 0); }

// The two sides of the bevel: the top and left, the bottom and right.
TEST(ButtonFrame, ShadowAndHighlightSwapSidesWhenPressed) {
  struct Case {
    int scheme;
    int pressed;
    int upperLeft, lowerRight;
  };
  const Case cases[] = {
      {1, 0, 15, 8},
      {1, 1, 8, 15},
      {3, 0, 15, 8},
      {3, 1, 8, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scheme " + std::to_string(c.scheme) + (c.pressed ? " pressed" : " raised"));
    InputScreen s(c.scheme);
    drawButtonFrame(x1, y1, x2, y2, "OK", c.pressed, 1);
    // The outline in black, the face in the button-face colour.
    EXPECT_EQ(s.at(x1, midY), 0);
    EXPECT_EQ(s.at(x2, midY), 0);
    EXPECT_EQ(s.at(midX, y1), 0);
    EXPECT_EQ(s.at(midX, y2), 0);
    EXPECT_EQ(s.at(x1 + 4, y1 + 3), 7);
    EXPECT_EQ(s.at(x2 - 3, y2 - 2), 7);
    // Two pixels of bevel on the left and right, one on the top and bottom.
    EXPECT_EQ(s.at(midX, y1 + 1), c.upperLeft);
    EXPECT_EQ(s.at(x1 + 1, midY), c.upperLeft);
    EXPECT_EQ(s.at(x1 + 2, midY), c.upperLeft);
    EXPECT_EQ(s.at(x1 + 3, midY), 7);
    EXPECT_EQ(s.at(midX, y2 - 1), c.lowerRight);
    EXPECT_EQ(s.at(x2 - 1, midY), c.lowerRight);
    EXPECT_EQ(s.at(x2 - 2, midY), c.lowerRight);
    EXPECT_EQ(s.at(x2 - 3, midY), 7);
    EXPECT_EQ(s.at(midX, y1 + 2), 7);
    EXPECT_EQ(s.at(midX, y2 - 2), 7);
    // Where the sides meet: the line drawn last wins at its end.
    EXPECT_EQ(s.at(x2 - 2, y1 + 1), c.pressed ? 8 : 15);
    EXPECT_EQ(s.at(x1 + 2, y2 - 1), c.pressed ? 15 : 8);
    // The label does not move with the press.
    EXPECT_TRUE(reader(s).findText("OK", 0) == (support::Point{midX + 1 - 8, midY + 1 - 4}));
  }
}

// The monochrome scheme has no highlight; its shadow is black every other pixel.
TEST(ButtonFrame, MonochromeShadowIsDotted) {
  for (int pressed : {0, 1}) {
    SCOPED_TRACE(pressed ? "pressed" : "raised");
    InputScreen s(0);
    drawButtonFrame(x1, y1, x2, y2, "OK", pressed, 1);
    const int shadowRow = pressed ? y1 + 1 : y2 - 1;
    const int plainRow = pressed ? y2 - 1 : y1 + 1;
    const int shadowColumn = pressed ? x1 + 1 : x2 - 1;
    const int plainColumn = pressed ? x2 - 1 : x1 + 1;
    for (int x = x1 + 3; x <= x2 - 3; ++x) {
      EXPECT_EQ(s.at(x, shadowRow), (x - (x1 + 2)) % 2 == 1 ? 0 : 15) << "x " << x;
      EXPECT_EQ(s.at(x, plainRow), 15) << "x " << x;
    }
    for (int y = y1 + 3; y <= y2 - 3; ++y) {
      EXPECT_EQ(s.at(shadowColumn, y), (y - (y1 + 1)) % 2 == 1 ? 0 : 15) << "y " << y;
      EXPECT_EQ(s.at(plainColumn, y), 15) << "y " << y;
    }
    EXPECT_TRUE(reader(s).showsText("OK", 0));
  }
}

TEST(ButtonFrame, DisabledLabelAndNoLabel) {
  {
    SCOPED_TRACE("disabled");
    InputScreen s(1);
    drawButtonFrame(x1, y1, x2, y2, "OK", 0, 0);
    EXPECT_TRUE(reader(s).showsText("OK", 8));
    EXPECT_FALSE(reader(s).showsText("OK", 0));
  }
  {
    // Without a label the caller's fill stays in effect.
    SCOPED_TRACE("no label");
    InputScreen s(1);
    pc::setfillstyle(pc::SOLID_FILL, pc::RED);
    drawButtonFrame(x1, y1, x2, y2, nullptr, 0, 1);
    EXPECT_EQ(s.at(midX, midY), pc::RED);
    EXPECT_EQ(s.at(x1, midY), 0);
    EXPECT_EQ(s.at(x2 - 1, midY), 8);
  }
}

}  // namespace
}  // namespace ui
