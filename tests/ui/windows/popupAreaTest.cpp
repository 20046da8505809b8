#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/bgi.h"
#include "sim/testMachine.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/toolkitRig.h"
#include "ui/windows/popupArea.h"
#include "ui/windows/saveUnder.h"

namespace ui {
namespace {

constexpr int dialogTextColour = 4;
constexpr int dialogBackgroundColour = 14;
constexpr int backgroundColour = 3;

// A 640 x 350 screen with the mouse set up and its cross shown at the
// centre, a colour scheme whose dialog colours differ from everything else
// on the screen, and a save-under store in memory mode.
class PopupAreaTest : public testing::Test {
 protected:
  PopupAreaTest() {
    int driver = pc::DETECT, mode = 0;
    pc::initgraph(&driver, &mode);
    pc::setgraphmode(pc::VGAMED);
    selectColourScheme(1);
    display.scheme[slot::dialogText] = dialogTextColour;
    display.scheme[slot::dialogBackground] = dialogBackgroundColour;
    pc::setfillstyle(pc::SOLID_FILL, backgroundColour);
    pc::bar(0, 0, pc::getmaxx(), pc::getmaxy());
    initMouse();
    showMouseCursor();
    initSaveUnder();
  }
  ~PopupAreaTest() override { freeSaveUnder(); }

  std::vector<std::uint8_t> page() {
    const pc::Graphics& g = tm.machine().graphics();
    return {g.page(0), g.page(0) + g.width() * g.height()};
  }
  bool buttonTaken(int i) const { return input.buttons[i].label != nullptr; }

  sim::TestMachine tm;
  uiTest::ToolkitRig kit;
  Display& display = kit.display;
  Input& input = kit.input;
};

TEST_F(PopupAreaTest, FrameLinesOverTheFill) {
  const int x1 = 40, y1 = 30, x2 = 200, y2 = 120;
  openPopupArea(x1, y1, x2, y2);
  // Offsets from the top-left and bottom-right corners along the diagonal,
  // and from the middle of the top and right edges.
  struct Case {
    int x, y, colour;
  };
  const int midX = (x1 + x2) / 2, midY = (y1 + y2) / 2;
  const Case cases[] = {
      {x1 - 1, y1 - 1, backgroundColour},       {x1, y1, dialogBackgroundColour},
      {x1 + 1, y1 + 1, dialogBackgroundColour}, {x1 + 2, y1 + 2, dialogTextColour},
      {x1 + 3, y1 + 3, dialogTextColour},       {x1 + 4, y1 + 4, dialogBackgroundColour},
      {x2 - 4, y2 - 4, dialogBackgroundColour}, {x2 - 3, y2 - 3, dialogTextColour},
      {x2 - 2, y2 - 2, dialogTextColour},       {x2 - 1, y2 - 1, dialogBackgroundColour},
      {x2, y2, dialogBackgroundColour},         {x2 + 1, y2 + 1, backgroundColour},
      {midX, y1 + 1, dialogBackgroundColour},   {midX, y1 + 2, dialogTextColour},
      {midX, y1 + 3, dialogTextColour},         {midX, y1 + 4, dialogBackgroundColour},
      {x2 - 2, midY, dialogTextColour},         {x2 - 3, midY, dialogTextColour},
      {x2 - 4, midY, dialogBackgroundColour},   {midX, midY, dialogBackgroundColour},
  };
  for (const Case& c : cases) EXPECT_EQ(tm.pixel(c.x, c.y), c.colour) << "pixel " << c.x << "," << c.y;
  closePopupArea(x1, y1, y2);
}

TEST_F(PopupAreaTest, NestedAreasKeepTheOuterDialogUntilItCloses) {
  // The outer dialog covers the pointer's cross, which must survive both.
  const auto original = page();
  EXPECT_FALSE(popupOpen());
  openPopupArea(250, 120, 450, 260);
  const int ok = createButton(300, 230, 60, "OK", 0);
  const auto outerDialog = page();

  openPopupArea(330, 160, 520, 300);
  createButton(400, 270, 60, "Yes", 0);
  EXPECT_TRUE(popupOpen());
  EXPECT_EQ(popupDepth(), 2);

  closePopupArea(330, 160, 300);
  EXPECT_TRUE(popupOpen());
  EXPECT_EQ(popupDepth(), 1);
  EXPECT_TRUE(buttonTaken(ok)) << "the outer dialog keeps its button";
  EXPECT_TRUE(page() == outerDialog);

  closePopupArea(250, 120, 260);
  EXPECT_FALSE(popupOpen());
  EXPECT_EQ(popupDepth(), 0);
  for (int i = 0; i < pushButtonCount; ++i) EXPECT_FALSE(buttonTaken(i)) << "button slot " << i;
  EXPECT_TRUE(page() == original);
}

// The bookkeeping lives in the store: a fresh one has nothing open, and
// asking without one is a wiring fault that ends the process.
TEST(PopupAreaStoreTest, AFreshStoreHasNothingOpenAndNoStoreIsAFault) {
  EXPECT_DEATH(popupOpen(), "the save-under store was used before it was created");
  SaveUnder store;
  EXPECT_FALSE(popupOpen());
  EXPECT_EQ(popupDepth(), 0);
}

}  // namespace
}  // namespace ui
