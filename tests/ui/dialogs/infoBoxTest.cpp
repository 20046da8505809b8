#include <functional>

#include "dialogTestFixture.h"
#include "ui/windows/popupArea.h"

namespace ui::dialogTest {
namespace {

class InfoBoxTest : public DialogTest {};

// "Done" is 32 pixels wide: the box is 72 x 96 at (283, 126), the message
// centred on x1 + 36 with its baseline at y1 + 5 x 8 - 3.
TEST_F(InfoBoxTest, CentresItsMessageOverTheButtonWithoutIconOrBeep) {
  sim::Driver& d = runVoid([] { infoBox("Done"); }, true);
  parkPointer();
  const support::PageReader s = page();
  EXPECT_EQ(s.at(282, 150), desktopColour);
  EXPECT_EQ(s.at(283, 150), 15);
  EXPECT_EQ(s.at(283 + 72, 150), 15);
  EXPECT_EQ(s.at(283 + 73, 150), desktopColour);
  EXPECT_EQ(s.findText("Done", 0), (support::Point{319 - 16, 126 + 37 - 7}));
  EXPECT_EQ(s.count(283, 126, 355, 222, 4), 0) << "no red icon";
  const PushButton* ok = button("OK");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->x, 283 + 36 - 8);
  EXPECT_EQ(ok->y, 222 - 32);
  EXPECT_EQ(ok->width, 16);
  EXPECT_TRUE(machine().backend().speakerLog().empty());
  EXPECT_EQ(statusLog.back(), "Read this.");

  // Enter, Escape and the button end it.
  const std::function<void()> answers[] = {[&] { d.key(13); }, [&] { d.key(27); },
                                           [&] { clickButton("OK"); }};
  int expected = 0;
  for (const auto& answer : answers) {
    answer();
    EXPECT_EQ(this->answers(), ++expected);
  }
}

TEST_F(InfoBoxTest, IsNeverNarrowerThanItsButtonAndKeepsTheTickRunning) {
  texts.set(text::Category::text, 225, "Understood, thank you");  // 168 pixels
  sim::Driver& d = runVoid([] { infoBox("A"); });
  // w = 168 + 15 instead of 8 + 40.
  parkPointer();
  const int x1 = (639 - 183) / 2;
  EXPECT_EQ(page().at(x1 - 1, 150), desktopColour);
  EXPECT_EQ(page().at(x1, 150), 15);
  EXPECT_EQ(page().at(x1 + 183, 150), 15);
  EXPECT_FALSE(tickSuppressed());
  const int before = ticks();
  d.advanceTicks(10);
  EXPECT_EQ(ticks(), before + 10);
}

// Two lines in a box 20 characters wide: 190 x 84, lifted 5 pixels above the
// centre to (224, 127).
TEST_F(InfoBoxTest, LinesBoxFramesItsLinesInADoubledInnerFrame) {
  static const char lines[2][linesBoxLineSize] = {"Version 1.0", "Lines: 24"};
  sim::Driver& d = runVoid([] { linesBox(lines, 2, 20); });
  parkPointer();
  const support::PageReader s = page();
  const int x1 = 224, y1 = 127, x2 = 414, y2 = 211;
  EXPECT_EQ(s.at(x1 - 1, 150), desktopColour);
  EXPECT_EQ(s.at(x1, 150), 15);
  EXPECT_EQ(s.at(x2, 150), 15);
  EXPECT_EQ(s.at(300, y2), 15);
  EXPECT_EQ(s.at(300, y2 + 1), desktopColour);
  // Inner frame from (x1 + 10, y1 + 9) to (x2 - 10, y1 + 2 x 8 + 28); the
  // left and top edges doubled inward.
  const int bottom = y1 + 44;
  EXPECT_EQ(s.at(x1 + 10, 160), 0);
  EXPECT_EQ(s.at(x1 + 11, 160), 0);
  EXPECT_EQ(s.at(x1 + 12, 160), 15);
  EXPECT_EQ(s.at(x2 - 10, 160), 0);
  EXPECT_EQ(s.at(x2 - 11, 160), 15);
  EXPECT_EQ(s.at(x2 - 9, 160), 15);
  EXPECT_EQ(s.at(380, y1 + 9), 0);
  EXPECT_EQ(s.at(380, y1 + 10), 0);
  EXPECT_EQ(s.at(380, y1 + 11), 15);
  EXPECT_EQ(s.at(380, bottom), 0);
  EXPECT_EQ(s.at(380, bottom - 1), 15);
  EXPECT_EQ(s.at(380, bottom + 1), 15);
  // Line k left/centre justified at (x1 + 15, y1 + 20 + 8k).
  EXPECT_EQ(s.findText("Version 1.0", 0), (support::Point{x1 + 15, y1 + 20 - 4}));
  EXPECT_EQ(s.findText("Lines: 24", 0), (support::Point{x1 + 15, y1 + 28 - 4}));
  const PushButton* ok = button("OK");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->x, x1 + 95 - 8);
  EXPECT_EQ(ok->y, y2 - 32);
  EXPECT_EQ(statusLog.back(), "Read this.");
  d.key(27);
  EXPECT_EQ(answers(), 1);
  EXPECT_FALSE(popupOpen());
}

}  // namespace
}  // namespace ui::dialogTest
