/*
 * Opens confirmBox on the simulated screen and checks its answers, timing, pixels and what it
 * leaves behind. Each test hands the call to run(), which comes back once the box waits; an input
 * sent through the driver then takes effect before the next line of the test, so results are read
 * straight away. The coordinates below hold for the question "Go on?" alone, as the box is sized
 * to its text.
 */
#include <functional>
#include <string>

#include "dialogTestFixture.h"
#include "pc/keyboard.h"
#include "ui/windows/popupArea.h"

namespace ui::dialogTest {
namespace {

class ConfirmBoxTest : public DialogTest {};

// The question "Go on?" is 48 pixels wide: the box is 128 x 80, centred on
// the 640 x 350 screen.
constexpr int x1 = 255, y1 = 134, x2 = 383, y2 = 214;
constexpr int buttonTop = y2 - 4 * 8;
// Yes and No are 24 + 20 pixels wide, 10 pixels either side of the middle.
constexpr int yesX = 265, noX = 329, buttonWidth = 44;

TEST_F(ConfirmBoxTest, AnswersByKeysAndClicks) {
  struct Case {
    const char* what;
    std::function<void(sim::Driver&)> act;
    int expected;  // -1: the box stays up
  };
  // The clicks probe the edges: No still answers at its far corner, 329 + 44 = 373 and 182 + 16 =
  // 198, while x 264, one pixel left of Yes, does nothing.
  const Case cases[] = {
      {"Enter", [](sim::Driver& d) { d.key(13); }, 1},
      {"Escape", [](sim::Driver& d) { d.key(27); }, 0},
      {"arrow key", [](sim::Driver& d) { d.extendedKey(72); }, -1},
      {"a letter", [](sim::Driver& d) { d.typeText("y"); }, -1},
      {"click Yes", [](sim::Driver& d) { d.click(yesX + 5, buttonTop + 5); }, 1},
      {"click No", [](sim::Driver& d) { d.click(noX + buttonWidth, buttonTop + 16); }, 0},
      {"click on the panel", [](sim::Driver& d) { d.click(x1 + 6, buttonTop + 5); }, -1},
      {"click just beside Yes", [](sim::Driver& d) { d.click(yesX - 1, buttonTop + 5); }, -1},
      {"press Yes, release off it",
       [](sim::Driver& d) {
         // The press alone decides: the release at (500, 300) is outside the whole box, and the
         // answer is still 1.
         d.mouseMove(yesX + 10, buttonTop + 8);
         d.mouseDown();
         d.mouseMove(500, 300);
         d.mouseUp();
       },
       1},
  };
  // Repeating reopens the box after each answer, so every case finds one waiting, whatever the
  // case before it did.
  sim::Driver& d = run([] { return confirmBox("Go on?"); }, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = answers();
    c.act(d);
    if (c.expected < 0) {
      EXPECT_EQ(answers(), before);
    } else {
      EXPECT_EQ(answers(), before + 1);
      EXPECT_EQ(result(), c.expected);
    }
    EXPECT_EQ(popupDepth(), 1) << "the next box is up";
  }
}

TEST_F(ConfirmBoxTest, KeysShowTheirButtonPressedForATenthOfASecond) {
  sim::Driver& d = run([] { return confirmBox("Go on?"); });
  const sim::Micros pressedAt = machine().now();
  d.key(13);
  ASSERT_EQ(result(), 1);
  // The clock counts microseconds, so 100,000 is a tenth of a second. Only a lower bound is
  // checked, since input polls take virtual time too.
  EXPECT_GE(resultTime() - pressedAt, 100'000u);
}

TEST_F(ConfirmBoxTest, FrameQuestionAndButtonsStandWhereTheyBelong) {
  sim::Driver& d = run([] { return confirmBox("Go on?"); });
  parkPointer();
  const support::PageReader s = page();
  // The panel and its two frame lines, on the desktop.
  EXPECT_EQ(s.at(x1 - 1, 150), desktopColour);
  EXPECT_EQ(s.at(x1, 150), 15);
  EXPECT_EQ(s.at(x1 + 2, 150), 0);
  EXPECT_EQ(s.at(x1 + 3, 150), 0);
  EXPECT_EQ(s.at(x1 + 4, 150), 15);
  EXPECT_EQ(s.at(x2, 150), 15);
  EXPECT_EQ(s.at(x2 + 1, 150), desktopColour);
  EXPECT_EQ(s.at(300, y2), 15);
  EXPECT_EQ(s.at(300, y2 + 1), desktopColour);
  // The question, left/bottom justified at (x1 + 40, y1 + 5 x 8 - 9).
  EXPECT_EQ(s.findText("Go on?", 0), (support::Point{x1 + 40, y1 + 31 - 7}));
  // Both buttons: outlines at their corners, labels inside.
  for (const int x : {yesX, noX}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(s.at(x, buttonTop), 0);
    EXPECT_EQ(s.at(x + buttonWidth, buttonTop + 16), 0);
    EXPECT_EQ(s.at(x + 1, buttonTop + 5), 15) << "highlight of a raised button";
    EXPECT_EQ(s.at(x + buttonWidth - 1, buttonTop + 5), 8) << "shadow";
    EXPECT_EQ(s.at(x - 1, buttonTop + 5), 15) << "the panel beside it";
  }
  EXPECT_TRUE(s.showsText("Yes", 0));
  EXPECT_TRUE(s.showsText("No", 0));
  (void)d;
}

TEST_F(ConfirmBoxTest, ShowsItsHintAndLeavesTheScreenAndStatusLineAsTheyWere) {
  // The pointer must stay put until the second snapshot, because the page includes it; the box is
  // therefore closed by Escape and not by a click.
  const auto before = snapshot();
  sim::Driver& d = run([] { return confirmBox("Go on?"); });
  EXPECT_STREQ(getStatusText(), "Choose.");
  ASSERT_EQ(statusLog.size(), 1u);
  EXPECT_EQ(statusLog[0], "Choose.");
  EXPECT_TRUE(popupOpen());
  d.key(27);
  ASSERT_EQ(answers(), 1);
  EXPECT_STREQ(getStatusText(), "Desktop");
  ASSERT_EQ(statusLog.size(), 2u);
  EXPECT_EQ(statusLog[1], "Desktop");
  EXPECT_FALSE(popupOpen());
  EXPECT_EQ(button("Yes"), nullptr) << "the buttons are freed with the pop-up area";
  EXPECT_EQ(snapshot(), before);
}

}  // namespace
}  // namespace ui::dialogTest
