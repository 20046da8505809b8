#include <functional>
#include <string>

#include "dialogTestFixture.h"
#include "support/screenCompare.h"
#include "ui/dialogs/messageBoxIcon.h"
#include "ui/windows/popupArea.h"

namespace ui::dialogTest {
namespace {
// Apart from the names of the test files this one may be compiled with.
namespace messageBoxTest {

// "Disk full" is 72 pixels wide: the box is 152 x 96 at (243, 126), its icon
// 20 pixels inside the corner and its OK button (16 pixels wide) centred
// 4 line heights above the bottom.
constexpr int x1 = 243, y1 = 126, x2 = 395, y2 = 222;
constexpr int iconX = x1 + 20, iconY = y1 + 20;
constexpr int okX = x1 + 76 - 8, okY = y2 - 32;

class MessageBoxTest : public DialogTest {
 protected:
  explicit MessageBoxTest(int scheme = 1) : DialogTest(scheme) {}
  sim::Driver& show(bool repeat = false) {
    return runVoid([] { messageBox("Disk full"); }, repeat);
  }
};

class MonochromeMessageBoxTest : public MessageBoxTest {
 protected:
  MonochromeMessageBoxTest() : MessageBoxTest(0) {}
};

TEST_F(MessageBoxTest, LooksAsItShould) {
  show();
  parkPointer();
  EXPECT_TRUE(matchesReference(machine().machine().graphics(), 0, "dialogsMessageBox"));
}

TEST_F(MessageBoxTest, MessageAndButtonStandWhereTheyBelong) {
  show();
  parkPointer();
  const support::PageReader s = page();
  EXPECT_EQ(s.at(x1 - 1, 150), desktopColour);
  EXPECT_EQ(s.at(x1 + 2, 150), 0);
  EXPECT_EQ(s.at(x2 - 2, 150), 0);
  EXPECT_EQ(s.at(x2 + 1, 150), desktopColour);
  // Right-aligned 23 pixels from the edge, baseline at y1 + 5 x 8 - 3.
  EXPECT_EQ(s.findText("Disk full", 0), (support::Point{x2 - 72 - 23, y1 + 37 - 7}));
  EXPECT_EQ(s.at(okX, okY), 0);
  EXPECT_EQ(s.at(okX + 16, okY + 16), 0);
  EXPECT_EQ(s.at(okX - 1, okY + 5), 15);
  EXPECT_EQ(s.at(okX + 17, okY + 5), 15);
}

void expectIcon(const support::PageReader& s, int x, int y, int colour) {
  for (int row = 0; row < warningIconHeight; ++row) {
    for (int column = 0; column < warningIconWidth; ++column) {
      const int expected = warningIconPixel(column, row) ? colour : 15;
      if (s.at(x + column, y + row) != expected) {
        ADD_FAILURE() << "icon pixel (" << column << ", " << row << ") is " << s.at(x + column, y + row)
                      << ", expected " << expected;
        return;
      }
    }
  }
}

TEST_F(MessageBoxTest, TheIconIsRedOnThePanel) {
  show();
  parkPointer();
  expectIcon(page(), iconX, iconY, 4);
  EXPECT_TRUE(warningIconPixel(8, 0));
  EXPECT_FALSE(warningIconPixel(7, 0));
  EXPECT_TRUE(warningIconPixel(10, 24));
  EXPECT_FALSE(warningIconPixel(10, 25)) << "the last row is empty";
}

TEST_F(MonochromeMessageBoxTest, TheIconIsBlackInTheMonochromeScheme) {
  show();
  parkPointer();
  expectIcon(page(), iconX, iconY, 0);
}

TEST_F(MessageBoxTest, BeepsOnceWhenShown) {
  show();
  const auto& log = machine().backend().speakerLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].hz, 800u);
  EXPECT_EQ(log[1].hz, 0u);
  EXPECT_EQ(log[1].at - log[0].at, 100'000u);
}

TEST_F(MessageBoxTest, EndsByEnterEscapeOrItsButtonOnly) {
  struct Case {
    const char* what;
    std::function<void(sim::Driver&)> act;
    bool ends;
  };
  const Case cases[] = {
      {"a letter", [](sim::Driver& d) { d.typeText("o"); }, false},
      {"an arrow key", [](sim::Driver& d) { d.extendedKey(80); }, false},
      {"a click beside the button", [](sim::Driver& d) { d.click(okX - 2, okY + 8); }, false},
      {"Enter", [](sim::Driver& d) { d.key(13); }, true},
      {"Escape", [](sim::Driver& d) { d.key(27); }, true},
      {"a click on the button", [](sim::Driver& d) { d.click(okX + 16, okY); }, true},
  };
  sim::Driver& d = show(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = answers();
    c.act(d);
    EXPECT_EQ(answers(), before + (c.ends ? 1 : 0));
  }
}

TEST_F(MessageBoxTest, TheTickStopsWhileTheBoxIsUpAndRunsAgainAfterwards) {
  sim::Driver& d = show();
  EXPECT_TRUE(tickSuppressed());
  EXPECT_EQ(statusLog.back(), "Read this.");
  const int before = ticks();
  d.advanceTicks(20);
  EXPECT_EQ(ticks(), before);
  d.key(13);
  ASSERT_EQ(answers(), 1);
  EXPECT_FALSE(tickSuppressed());
  // The button's press takes two ticks; the first poll after the box runs
  // the handler once, and the twenty ticks before are not made up.
  EXPECT_LE(ticks(), before + 1);
  const int after = ticks();
  d.advanceTicks(10);
  EXPECT_NEAR(ticks() - after, 10, 1) << "one run per tick again";
}

// Three lines, the widest "Second line" of 88 pixels: the box is 168 x 120
// at (235, 114), its lines at x1 + 50 on baselines 5, 6 and 7 line heights
// down, less 3.
TEST_F(MessageBoxTest, ThreeLinesStandUnderEachOtherBesideTheIcon) {
  sim::Driver& d = runVoid([] { messageBox3("One", "Second line", "3"); });
  parkPointer();
  const support::PageReader s = page();
  EXPECT_EQ(s.at(234, 130), desktopColour);
  EXPECT_EQ(s.at(235, 130), 15);
  EXPECT_EQ(s.at(235 + 168, 130), 15);
  EXPECT_EQ(s.at(300, 114 + 120 + 1), desktopColour);
  EXPECT_EQ(s.findText("One", 0), (support::Point{285, 114 + 37 - 7}));
  EXPECT_EQ(s.findText("Second line", 0), (support::Point{285, 114 + 45 - 7}));
  EXPECT_EQ(s.findText("3", 0), (support::Point{285, 114 + 53 - 7}));
  expectIcon(s, 255, 134, 4);
  EXPECT_TRUE(tickSuppressed());
  EXPECT_EQ(machine().backend().speakerLog().size(), 2u);
  d.key(27);
  EXPECT_EQ(answers(), 1);
  EXPECT_FALSE(tickSuppressed());
}

}  // namespace messageBoxTest
}  // namespace
}  // namespace ui::dialogTest
