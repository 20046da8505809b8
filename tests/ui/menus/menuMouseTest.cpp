/*
 * Plays mouse presses, drags and releases into the running sample program and checks what opens,
 * is highlighted and runs. A press on a title opens its menu, moves with the button held change
 * the title or the highlight, and the release runs what is selected and closes the menu. The main
 * loop passes mouse events to menuMouse, and positions come from the layout constants shared with
 * the other tests.
 */
#include <gtest/gtest.h>

#include "menuProgramFixture.h"

namespace ui::menuTest {
namespace {

// Points inside the bar zone of a title and inside an entry's row.
constexpr int titleY = titleBaseline - 5;
// Five rows above the baseline lies well inside the selection bar, which runs from 12 rows above
// the baseline to 1 row below it.
int entryY(int baseline) { return baseline - 5; }

TEST_F(MenuProgramTest, PressOnATitleDragDownAndReleaseOnAnEntryRunsIt) {
  sim::Driver& d = start();
  parkPointer();
  const auto before = snapshot();
  d.mouseMove(fileX + 5, titleY);
  d.mouseDown();
  EXPECT_TRUE(menuActive());
  // Alt+F highlights the first selectable entry at once; a press leaves the highlight empty and
  // shows the help of the title.
  EXPECT_EQ(highlighted(), -1) << "nothing highlighted before the pointer reaches an entry";
  EXPECT_STREQ(getStatusText(), "Files");

  d.mouseMove(fileX + 5, entryY(openBaseline));
  EXPECT_EQ(highlighted(), slotOf(ids().open));
  EXPECT_STREQ(getStatusText(), "Open a file");
  d.mouseMove(fileX + 5, entryY(saveBaseline));
  EXPECT_EQ(highlighted(), -1) << "a disabled entry is not highlighted";
  EXPECT_STREQ(getStatusText(), nothingHint);
  d.mouseMove(fileX + 5, separatorBaseline);
  EXPECT_EQ(highlighted(), -1) << "nor a separator";
  d.mouseMove(fileLeft, entryY(quitBaseline));
  EXPECT_EQ(highlighted(), slotOf(ids().quit)) << "the zone reaches 10 pixels left of the text";
  d.mouseUp();
  EXPECT_EQ(ranIds(), std::vector<int>{ids().quit});
  EXPECT_FALSE(menuActive());
  EXPECT_STREQ(getStatusText(), "Ready");
  // The first snapshot was taken with the pointer parked, so its cross has to go back there before
  // the two are compared.
  parkPointer();
  EXPECT_TRUE(snapshot() == before);
}

TEST_F(MenuProgramTest, ReleasingOverNothingSelectableRunsNothing) {
  struct Case {
    const char* name;
    int x, y;
  };
  const Case cases[] = {
      {"on the title", fileX + 5, titleY},
      {"on the disabled entry", fileX + 5, entryY(saveBaseline)},
      {"below the pull-down", fileX + 5, 200},
      {"beside it", 300, entryY(openBaseline)},
  };
  sim::Driver& d = start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d.mouseMove(fileX + 5, titleY);
    d.mouseDown();
    // Open is highlighted first, so each case also proves that moving on drops the selection.
    // Going straight to the end point would not show that.
    d.mouseMove(fileX + 5, entryY(openBaseline));
    d.mouseMove(c.x, c.y);
    d.mouseUp();
    EXPECT_TRUE(ranIds().empty());
    EXPECT_FALSE(menuActive());
  }
}

TEST_F(MenuProgramTest, DraggingAlongTheBarSwitchesTitles) {
  sim::Driver& d = start();
  d.mouseMove(fileX + 5, titleY);
  d.mouseDown();
  d.mouseMove(editX + 5, titleY);
  EXPECT_EQ(menus().currentTitle, titleSlotOf(ids().edit));
  EXPECT_STREQ(getStatusText(), "Editing");
  d.mouseMove(runX + 5, titleY);
  EXPECT_EQ(menus().currentTitle, titleSlotOf(ids().run));
  EXPECT_STREQ(getStatusText(), nothingHint) << "a title without entries";
  d.mouseMove(editX + 5, titleY);
  // Entries stand 13 rows apart, and Copy is the second one in Edit, one row below the height of
  // Open.
  d.mouseMove(editX + 5, entryY(openBaseline + 13));
  EXPECT_EQ(highlighted(), slotOf(ids().copy));
  d.mouseUp();
  EXPECT_EQ(ranIds(), std::vector<int>{ids().copy});
}

TEST_F(MenuProgramTest, ATitleWithoutEntriesRunsOnRelease) {
  sim::Driver& d = start();
  d.mouseMove(runX + 5, titleY);
  d.mouseDown();
  // A press directly on Run shows its own help text, unlike reaching it by a drag from another
  // title.
  EXPECT_STREQ(getStatusText(), "Run at once");
  d.mouseUp();
  EXPECT_EQ(ranIds(), std::vector<int>{ids().run});
}

TEST_F(MenuProgramTest, APressOffTheTitlesOpensNothing) {
  // The zone of File runs from fileX - 4 to fileX + 34 and from titleBaseline - 11 to
  // titleBaseline. The first four points miss it by one pixel, one on each side, and the last is
  // far from the bar.
  const struct {
    int x, y;
  } points[] = {{fileX - 5, titleY},
                {fileX + 35, titleY},
                {fileX + 5, titleBaseline + 1},
                {fileX + 5, titleBaseline - 12},
                {200, 150}};
  sim::Driver& d = start();
  for (const auto& p : points) {
    d.mouseMove(p.x, p.y);
    d.mouseDown();
    EXPECT_FALSE(menuActive()) << p.x << "," << p.y;
    d.mouseUp();
  }
  // The zone's corners, both included.
  for (const auto& p : {std::pair{fileX - 4, titleBaseline - 11}, std::pair{fileX + 34, titleBaseline}}) {
    d.mouseMove(p.first, p.second);
    d.mouseDown();
    EXPECT_TRUE(menuActive()) << p.first << "," << p.second;
    d.mouseUp();
  }
  EXPECT_TRUE(ranIds().empty());
}

TEST_F(MenuProgramTest, TheTickRunsWhileAMenuIsHeldOpenWithTheMouse) {
  sim::Driver& d = start();
  d.mouseMove(fileX + 5, titleY);
  d.mouseDown();
  // The button stays down here, so the ticks have to come while the program waits for the release.
  d.advanceTicks(4);
  EXPECT_GE(programLog().ticksWhileMenuOpen, 4);
  EXPECT_EQ(programLog().refreshesDrawnWhileOpen, 0);
  d.mouseUp();
}

}  // namespace
}  // namespace ui::menuTest
