/*
 * Tests what presses and drags do to windows: activating, closing, maximizing, moving, resizing
 * and passing a click to the window's owner. The tests work on the three windows of the rig,
 * mostly on Beta, which is active at the start. During a drag the interaction keeps an outline
 * while the window record stays as it was, so the tests look at the outline before the release and
 * at the record after it. The click log shows which presses reached an owner, in client
 * coordinates. The last test repeats a few drags in the page-flipping mode.
 */
#include <gtest/gtest.h>

#include "interactionRig.h"
#include "support/screenCompare.h"

namespace ui::interactionTest {
namespace {

// Places on the rig's windows (see threeWindows).
constexpr int betaTitleX = 400, betaTitleY = 135;              // below the top edge's zone
constexpr int desktopColour = 8;                               // slot 23 of scheme 1
// XOR with 15 turns red, 4, into 11 and colour 8 into 7. Drawing the same line again brings the
// old colour back, which is how an outline disappears.
constexpr int outlineOver(int colour) { return colour ^ 15; }  // slot 22 XOR

using WindowMouse = InteractionTest;

TEST_F(WindowMouse, PressInAnInactiveClientAreaOnlyActivatesASecondReachesTheOwner) {
  start();
  click(100, 150);
  EXPECT_EQ(stackOrder(), "1 0");
  EXPECT_EQ(clicks, "") << "the activating press is not passed on";
  click(100, 150);
  // 100 - 25 = 75 and 150 - 65 = 85.
  EXPECT_EQ(clicks, "0:75,85") << "client area starts at (25, 65)";
  EXPECT_FALSE(windowBusy());
}

TEST_F(WindowMouse, OwnerGetsClientCoordinatesAfterTheReleaseWithTheScreenViewportBack) {
  start();
  move(400, 200);
  down();
  EXPECT_EQ(clicks, "") << "the owner hears of the press once the button is up";
  EXPECT_TRUE(windowBusy());
  move(420, 220);
  up();
  // Beta's client area starts at (305, 145), so the press at (400, 200) gives 95,55; the release
  // point would have given 115,75.
  EXPECT_EQ(clicks, "1:95,55") << "the press position counts, not the release";
  // Painting and owner calls work in client coordinates, so a viewport left on the client area
  // would shift whatever is drawn next.
  const pc::ViewPort v = graphics().getviewsettings();
  EXPECT_EQ(show(v.left, v.top, v.right, v.bottom), show(0, 0, 639, 479));
  EXPECT_FALSE(windowBusy());
}

TEST_F(WindowMouse, PressOutsideEveryWindowDoesNothing) {
  start();
  click(600, 400);
  EXPECT_EQ(clicks, "");
  EXPECT_EQ(stackOrder(), "0 1");
  EXPECT_EQ(show(frame(1)), show(300, 127, 550, 307));
}

TEST_F(WindowMouse, CloseBoxOfAnInactiveWindowIsShownPressedAndClosesItOnRelease) {
  start();
  move(30, 55);
  down();
  EXPECT_EQ(rec(0).open, 1) << "nothing happens before the release";
  EXPECT_EQ(pixel(25, 50), schemeColour(slot::shadow)) << "the close box is drawn pressed";
  // Leaves the box with the button still down, to show that the press alone decides.
  move(100, 100);
  up();
  EXPECT_EQ(rec(0).open, 0) << "the box acts wherever the button is released";
  EXPECT_EQ(stackOrder(), "1");
  EXPECT_EQ(activeWindow(), 1);
  EXPECT_EQ(clicks, "");
}

TEST_F(WindowMouse, MaximizeBoxMaximizesAndRestores) {
  start();
  click(538, 135);
  EXPECT_EQ(rec(1).maximized, 1);
  EXPECT_EQ(show(frame(1)), show(0, 27, 639, 467)) << "the desktop area";
  // The box moved with the frame's top right corner: with the right edge at 639 and the top at 27,
  // the restoring click has to go to (630, 35).
  click(630, 35);
  EXPECT_EQ(rec(1).maximized, 0);
  EXPECT_EQ(show(frame(1)), show(300, 127, 550, 307));
  EXPECT_EQ(clicks, "");
}

TEST_F(WindowMouse, MaximizedWindowCannotBeDraggedItsFramePressesGoToTheOwner) {
  start();
  click(538, 135);
  drag(300, 35, 350, 100);   // the title bar
  drag(300, 466, 300, 400);  // the bottom edge
  EXPECT_EQ(show(frame(1)), show(0, 27, 639, 467));
  // The title bar lies above the client area, hence 35 - 45 = -10; the bottom press gives 466 - 45
  // = 421.
  EXPECT_EQ(clicks, "1:295,-10 1:295,421") << "client area starts at (5, 45)";
}

// A drag of Beta's title bar through pointer positions; the frame it ends with.
struct MoveCase {
  const char* name;
  std::vector<std::pair<int, int>> path;
  WindowRect outline;  // after the whole path, before the release
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MoveDrag : public InteractionTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(MoveDrag, OutlineFollowsThePointerInsideTheDesktopAndTheFrameTakesItOnRelease) {
  const MoveCase& c = GetParam();
  start();
  move(betaTitleX, betaTitleY);
  down();
  EXPECT_EQ(rec(1).titlePressed, 1);
  // The driver settles after each point, so a stop at an edge takes effect before the pointer
  // moves on.
  for (auto [x, y] : c.path) move(x, y);
  ASSERT_TRUE(interaction.dragging);
  EXPECT_EQ(show(interaction.outline), show(c.outline));
  EXPECT_EQ(show(frame(1)), show(300, 127, 550, 307)) << "the record waits for the release";
  up();
  EXPECT_FALSE(interaction.dragging);
  EXPECT_EQ(rec(1).titlePressed, 0);
  EXPECT_EQ(show(frame(1)), show(c.outline));
  EXPECT_EQ(rec(1).x, c.outline.left);
  EXPECT_EQ(rec(1).y, c.outline.top - 27);
  EXPECT_EQ(rec(1).width, 250);
  EXPECT_EQ(rec(1).height, 180);
  EXPECT_EQ(pixel(c.outline.left + 100, c.outline.bottom - 10), clientColour(1)) << "drawn at its new place";
  EXPECT_EQ(clicks, "");
}

// The outline shifts by the pointer's way from the grab point (400, 135): to (420, 160) is 20
// right and 25 down, so (300, 127) becomes (320, 152). At pointer column 639 the left edge stops
// at 389; going back to 600 takes off 39 and gives 350, where the unshifted grab point would have
// kept the outline at the edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveDrag,
    testing::Values(MoveCase{"plain", {{420, 160}}, {320, 152, 570, 332}},
                    MoveCase{"stopsAtTheRightEdge", {{639, 135}}, {389, 127, 639, 307}},
                    // The grab point shifted at the edge, so the way back moves at once.
                    MoveCase{"backFromTheRightEdge", {{639, 135}, {600, 135}}, {350, 127, 600, 307}},
                    MoveCase{"stopsAtTheBottom", {{400, 479}}, {300, 287, 550, 467}},
                    MoveCase{"backFromTheBottom", {{400, 479}, {400, 470}}, {300, 278, 550, 458}},
                    MoveCase{"stopsAtTheTopLeft", {{0, 0}}, {0, 27, 250, 207}}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(WindowMouse, MoveOutlineIsTwoXorLinesThatLeaveNoTrace) {
  start();
  move(betaTitleX, betaTitleY);
  down();
  move(420, 160);
  // Outline (320, 152)-(570, 332): its top rows cross Beta's red client area.
  EXPECT_EQ(pixel(450, 152), outlineOver(clientColour(1)));
  EXPECT_EQ(pixel(450, 153), outlineOver(clientColour(1)));
  // Row 154 is the first inside the two lines and must be untouched.
  EXPECT_EQ(pixel(450, 154), clientColour(1));
  // The point is right of Beta, which ends at 550, and below its bottom row 307, so nothing but
  // desktop lies under the line.
  EXPECT_EQ(pixel(569, 320), outlineOver(desktopColour)) << "right lines over the desktop";
  move(440, 190);
  EXPECT_EQ(pixel(450, 152), clientColour(1)) << "the old outline is gone";
  EXPECT_TRUE(matchesReference(graphics(), 0, "windowMoveOutline"));
  up();
  // The frame now starts at column 340, so column 302 is uncovered.
  EXPECT_EQ(pixel(302, 200), desktopColour) << "the old place is desktop again";
}

TEST_F(WindowMouse, PressOnTheActiveTitleThatMovesNothingReachesTheOwner) {
  start();
  drag(betaTitleX, betaTitleY, betaTitleX, betaTitleY);
  EXPECT_EQ(show(frame(1)), show(300, 127, 550, 307));
  // A press released in place counts as a click: 400 - 305 = 95 and 135 - 145 = -10.
  EXPECT_EQ(clicks, "1:95,-10");
  EXPECT_EQ(rec(1).titlePressed, 0);
}

TEST_F(WindowMouse, PressOnAnInactiveTitleReleasedInPlaceActivatesIt) {
  start();
  click(100, 55);
  EXPECT_EQ(stackOrder(), "1 0");
  EXPECT_EQ(show(frame(0)), show(20, 47, 220, 197));
  // The press is used up by the activation, as it is in the client area.
  EXPECT_EQ(clicks, "");
}

// A drag of one of Beta's edges (press, then one pointer position).
struct ResizeCase {
  const char* name;
  int x0, y0, x1, y1;
  WindowRect frame;
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class ResizeDrag : public InteractionTest, public testing::WithParamInterface<ResizeCase> {};

// The edge goes to the pointer itself, whatever pixel of the zone was grabbed: grabbed at 548 and
// moved to 600, the right edge is 600. Pulling the left edge to 500 would leave a width of 50, so
// it goes to 550 - 120 = 430. At 431 the width is 119, one below the minimum, and the edge stays
// there.
TEST_P(ResizeDrag, EdgeFollowsThePointerWithinTheDesktopAndTheMinimumSize) {
  const ResizeCase& c = GetParam();
  start();
  move(c.x0, c.y0);
  down();
  move(c.x1, c.y1);
  ASSERT_TRUE(interaction.dragging);
  EXPECT_EQ(show(interaction.outline), show(c.frame));
  EXPECT_EQ(show(frame(1)), show(300, 127, 550, 307)) << "the record waits for the release";
  up();
  EXPECT_EQ(show(frame(1)), show(c.frame));
  EXPECT_EQ(rec(1).width, c.frame.right - c.frame.left);
  EXPECT_EQ(rec(1).height, c.frame.bottom - c.frame.top);
  EXPECT_EQ(rec(1).x, c.frame.left);
  EXPECT_EQ(rec(1).y, c.frame.top - 27);
  EXPECT_EQ(clicks, "");
}

// Beta is (300, 127)-(550, 307) with minimum 120 x 80; its edge zones are the
// top 4 rows and the other edges' 5 outer pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResizeDrag,
    testing::Values(ResizeCase{"right", 548, 200, 600, 200, {300, 127, 600, 307}},
                    ResizeCase{"rightStopsAtTheDesktop", 546, 200, 639, 200, {300, 127, 639, 307}},
                    ResizeCase{"bottomStopsAtTheDesktop", 400, 303, 400, 479, {300, 127, 550, 467}},
                    ResizeCase{"topRowsOfTheTitleResize", 400, 130, 400, 0, {300, 27, 550, 307}},
                    ResizeCase{"leftSnapsToTheMinimum", 302, 200, 500, 200, {430, 127, 550, 307}},
                    ResizeCase{"leftKeepsMinimumLessOne", 304, 200, 431, 200, {431, 127, 550, 307}},
                    ResizeCase{"topSnapsToTheMinimum", 400, 127, 400, 300, {300, 227, 550, 307}},
                    ResizeCase{"bottomSnapsToTheMinimum", 400, 307, 400, 130, {300, 127, 550, 207}},
                    ResizeCase{"rightSnapsToTheMinimum", 550, 200, 310, 200, {300, 127, 420, 307}}),
    [](const testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

TEST_F(WindowMouse, ResizingAnInactiveWindowBringsItToTheFront) {
  start();
  // Column 218 is in Alpha's right edge zone, which covers the 5 pixels from 216 to 220. Unlike a
  // press in the client area, this one activates the window and resizes it in one go.
  drag(218, 100, 260, 100);
  EXPECT_EQ(show(frame(0)), show(20, 47, 260, 197));
  EXPECT_EQ(stackOrder(), "1 0");
}

TEST_F(WindowMouse, ResizeReleasedInPlaceFallsThroughToTheOwner) {
  start();
  drag(548, 200, 548, 200);
  EXPECT_EQ(show(frame(1)), show(300, 127, 550, 307));
  // 548 - 305 = 243 and 200 - 145 = 55; the owner has to expect coordinates beyond its client
  // area.
  EXPECT_EQ(clicks, "1:243,55") << "outside the client area, which ends at x 545";
}

TEST_F(WindowMouse, TickRunsDuringADragButRefreshesWaitForTheRelease) {
  start();
  move(betaTitleX, betaTitleY);
  down();
  move(420, 160);
  // Both counts are read with the outline up, so refreshes made before the drag do not blur the
  // comparison.
  const int ticksBefore = ticks;
  const int refreshesBefore = refreshesDone;
  advanceTicks(5);
  // At least 5, since the settling time after an action may bring a further tick.
  EXPECT_GE(ticks - ticksBefore, 5);
  EXPECT_EQ(refreshesDone, refreshesBefore) << "no window drawn over the outline";
  EXPECT_TRUE(windowBusy());
  up();
  EXPECT_FALSE(windowBusy());
  advanceTicks(2);
  EXPECT_GT(refreshesDone, refreshesBefore);
}

TEST_F(WindowMouse, PageFlippingRedrawsTheWholeScreenOnceAfterAChange) {
  startFlipping();
  // Read after the start, because setting the console up may already have redrawn the screen.
  const int before = fullRedraws;
  drag(betaTitleX, betaTitleY, betaTitleX, betaTitleY);
  EXPECT_EQ(fullRedraws, before) << "a drag that changed nothing draws nothing";
  drag(betaTitleX, betaTitleY, 420, 160);
  EXPECT_EQ(fullRedraws, before + 1);
  EXPECT_EQ(show(frame(1)), show(320, 152, 570, 332));
  // Starts from the moved frame, whose right edge is now 570, so column 568 is in its zone.
  drag(568, 200, 600, 200);
  EXPECT_EQ(fullRedraws, before + 2);
  EXPECT_EQ(show(frame(1)), show(320, 152, 600, 332));
}

}  // namespace
}  // namespace ui::interactionTest
