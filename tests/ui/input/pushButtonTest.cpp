#include <gtest/gtest.h>

#include <string>

#include "inputScreen.h"
#include "support/pageReader.h"
#include "support/programFixture.h"

namespace ui {
namespace {

using inputTest::InputScreen;

// Fills the table with 30 small buttons in a column at the left.
void fillTable() {
  for (int i = 0; i < pushButtonCount; ++i) ASSERT_EQ(createButton(0, i * 11, 40, "B", 1), i);
}

TEST(PushButtons, CreateTakesTheFirstFreeSlotAndDrawsItRaised) {
  InputScreen s;
  EXPECT_EQ(createButton(200, 100, 50, "OK", 0), 0);
  EXPECT_EQ(createButton(300, 100, 50, "No", 1), 1);
  const PushButton& normal = s.input.buttons[0];
  EXPECT_EQ(normal.height, 16);
  EXPECT_EQ(normal.enabled, 1);
  EXPECT_EQ(s.input.buttons[1].height, 12);
  EXPECT_EQ(s.at(250, 110), 0);   // the right outline at x + width
  EXPECT_EQ(s.at(249, 110), 8);   // shadow: raised
  EXPECT_EQ(s.at(201, 110), 15);  // highlight
  EXPECT_EQ(s.at(350, 112), 0);   // the small one's bottom outline at y + height
  releaseButton(0);
  EXPECT_EQ(createButton(400, 100, 50, "Yes", 0), 0);
}

TEST(PushButtons, TheThirtyFirstButtonIsRefusedAndNotDrawn) {
  InputScreen s;
  fillTable();
  const auto before = s.snapshot();
  EXPECT_EQ(createButton(300, 200, 60, "Extra", 0), -1);
  EXPECT_EQ(s.snapshot(), before);
}

TEST(PushButtons, ReleaseFreesOnlySlotsOfTheTable) {
  InputScreen s;
  fillTable();
  for (int i : {-1, 30, 1000}) {
    SCOPED_TRACE(i);
    releaseButton(i);
    EXPECT_EQ(createButton(300, 200, 60, "Extra", 0), -1);
  }
  // Released buttons stay on the screen.
  const auto before = s.snapshot();
  releaseButton(7);
  EXPECT_EQ(s.snapshot(), before);
  EXPECT_EQ(createButton(300, 200, 60, "Extra", 0), 7);
  releaseAllButtons();
  for (const PushButton& button : s.input.buttons) EXPECT_EQ(button.label, nullptr);
  EXPECT_EQ(createButton(300, 200, 60, "Extra", 0), 0);
}

TEST(PushButtons, DisablingRedrawsTheLabelInTheDisabledColour) {
  InputScreen s;
  const int i = createButton(200, 100, 50, "OK", 0);
  const support::PageReader screen(s.graphics(), 0);
  EXPECT_TRUE(screen.showsText("OK", 0));
  setButtonEnabled(i, 0);
  EXPECT_TRUE(screen.showsText("OK", 8));
  setButtonEnabled(i, 1);
  EXPECT_TRUE(screen.showsText("OK", 0));
}

// The button covers (x, y) to (x + width, y + height), both edges included;
// a disabled button is never hit. No mouse button is held, so a hit returns
// at once.
TEST(PushButtons, PressHitsTheButtonsRectangleIncludingItsEdges) {
  struct Case {
    int px, py;
    bool enabled;
    int expected;
  };
  const Case cases[] = {
      {125, 108, true, 1}, {100, 100, true, 1},  {150, 116, true, 1},
      {151, 108, true, 0}, {99, 108, true, 0},   {125, 99, true, 0},
      {125, 117, true, 0}, {125, 108, false, 0}, {150, 116, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.px << ", " << c.py << ")" << (c.enabled ? "" : " disabled"));
    InputScreen s;
    initMouse();
    const int i = createButton(100, 100, 50, "OK", 0);
    if (!c.enabled) setButtonEnabled(i, 0);
    EXPECT_EQ(pressButton(i, c.px, c.py), c.expected);
    EXPECT_EQ(s.at(149, 108), 8) << "the button is left raised";
  }
  InputScreen s;
  EXPECT_EQ(pressButton(-1, 0, 0), 0);
  EXPECT_EQ(pressButton(30, 0, 0), 0);
}

// A program that waits for a click and presses button 0 with it.
struct PressProgram {
  static inline int result = -1;
  static void entry() {
    Display display;
    Input input;
    int driver = pc::DETECT, mode = 0;
    pc::initgraph(&driver, &mode);
    pc::setgraphmode(pc::VGAMED);
    selectColourScheme(1);
    initMouse();
    createButton(100, 100, 50, "OK", 0);
    showMouseCursor();
    for (;;) {
      int x, y, buttons;
      if (pollMouse(x, y, buttons)) result = pressButton(0, x, y);
    }
  }
};

class PressButtonTest : public support::ProgramFixture {};

TEST_F(PressButtonTest, DraggingOffBeforeTheReleaseStillCounts) {
  PressProgram::result = -1;
  sim::Driver& d = startProgram(PressProgram::entry);
  d.mouseMove(120, 105);
  d.mouseDown();
  EXPECT_EQ(screen().at(101, 108), 8) << "drawn pressed while held";
  d.mouseMove(400, 300);
  EXPECT_EQ(PressProgram::result, -1) << "still held";
  d.mouseUp();
  EXPECT_EQ(PressProgram::result, 1);
  EXPECT_EQ(screen().at(101, 108), 15) << "raised again";
}

}  // namespace
}  // namespace ui
