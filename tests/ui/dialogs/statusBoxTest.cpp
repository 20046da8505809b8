#include "dialogTestFixture.h"
#include "ui/windows/popupArea.h"

namespace ui::dialogTest {
namespace {

// The status box is not modal: the test opens, changes and closes it as a
// transfer does, with no program waiting. The pointer is moved out of the
// box first.
class StatusBoxTest : public DialogTest {
 protected:
  StatusBoxTest() {
    hideMouseCursor();
    input.mouse.x = parkX;
    input.mouse.y = parkY;
    showMouseCursor();
  }
};

// "Fetching" is 64 pixels wide: the box is 144 x 48 at (247, 150), the
// message centred both ways on (319, 172).
constexpr int x1 = 247, y1 = 150, x2 = 391, y2 = 198;

TEST_F(StatusBoxTest, OpensUpdatesAndClosesAroundTheCallersWork) {
  const auto before = snapshot();
  openStatusBox("Fetching");
  const support::PageReader s = page();
  EXPECT_EQ(s.at(x1 - 1, 170), desktopColour);
  EXPECT_EQ(s.at(x1, 170), 15);
  EXPECT_EQ(s.at(x1 + 2, 170), 0);
  EXPECT_EQ(s.at(x2, 170), 15);
  EXPECT_EQ(s.at(x2 + 1, 170), desktopColour);
  EXPECT_EQ(s.at(300, y1 - 1), desktopColour);
  EXPECT_EQ(s.at(300, y1), 15);
  EXPECT_EQ(s.at(300, y2), 15);
  EXPECT_EQ(s.at(300, y2 + 1), desktopColour);
  EXPECT_EQ(s.findText("Fetching", 0), (support::Point{319 - 32, 172 - 4}));
  EXPECT_EQ(statusLog.back(), "Please wait.");
  EXPECT_TRUE(popupOpen());
  EXPECT_EQ(button("OK"), nullptr) << "no buttons";

  // A longer message: the box keeps its size and the old message is gone.
  updateStatusBox("Receiving lines");
  EXPECT_FALSE(s.showsText("Fetching", 0));
  EXPECT_EQ(s.findText("Receiving lines", 0), (support::Point{319 - 60, 172 - 4}));
  EXPECT_EQ(s.at(x1 + 2, 170), 0) << "the frame stays";
  EXPECT_EQ(s.at(x2 + 1, 170), desktopColour);

  // A second open only changes the message.
  openStatusBox("Sending");
  EXPECT_TRUE(s.showsText("Sending", 0));
  EXPECT_EQ(popupDepth(), 1);

  closeStatusBox();
  EXPECT_FALSE(popupOpen());
  EXPECT_STREQ(getStatusText(), "Desktop");
  EXPECT_EQ(statusLog.back(), "Desktop");
  EXPECT_EQ(snapshot(), before);

  // Unpaired calls change nothing.
  closeStatusBox();
  updateStatusBox("Nothing");
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(statusLog.size(), 2u);
}

}  // namespace
}  // namespace ui::dialogTest
