/*
 * Checks the list box on a simulated machine: its size and layout, its drawn pixels, its status
 * hints, and how keys, clicks, drags and held arrows act on it. Tests that only look at the box
 * fill, open and close it themselves; tests that need it to answer input run choiceList or
 * editList as a program and feed it through the driver. Both ways work on the shared listBox,
 * whose fields the tests read along with the page. Its selection is the chosen item and its top
 * the first visible one; the two move independently, so many tests check both.
 */
#include <string>
#include <vector>

#include "listBoxTestFixture.h"
#include "support/screenCompare.h"
#include "ui/windows/popupArea.h"

namespace ui::dialogTest {
namespace {

// After openDirectly the box stays drawn but nothing polls it, so it suits tests that read the
// screen. Its caller must call closeListBox before opening another. Keys and clicks need a running
// choiceList or editList.
class ListBoxTest : public ListTest {
 protected:
  // Runs the list box's steps directly, without a program: fills it and
  // opens it with OK and Cancel.
  void openDirectly(const Items& items, int initial, int width = 20, bool force = false) {
    parkPointerDirectly();
    // The items go in before the box is opened, because the number of rows and the presence of
    // arrows follow from their count.
    setListItems(items.rows, items.count, initial);
    openListBox("Pick one", width, force ? 1 : 0);
  }

  // Types keys: 'u', 'd', 'p', 'n' are the up, down, page up and page down
  // keys, anything else is itself.
  void typeKeys(const std::string& keys) {
    for (char k : keys) {
      switch (k) {
        case 'u':
          driver().extendedKey(upKey);
          break;
        case 'd':
          driver().extendedKey(downKey);
          break;
        case 'p':
          driver().extendedKey(pageUpKey);
          break;
        case 'n':
          driver().extendedKey(pageDownKey);
          break;
        default:
          // The "\r" at the end of a key string arrives here and is sent as 13, the Enter key.
          driver().key(static_cast<std::uint8_t>(k));
      }
    }
  }
};

// The rows are the item count held between 3 and 8, and the arrows appear only above 8 items.
// Forcing gives eight rows and arrows whatever the count, so 2 forced items get a box as large as
// 12 do.
TEST_F(ListBoxTest, RowsAndArrowsFollowTheItemCount) {
  struct Case {
    int count;
    bool force;
    int rows;
    bool arrows;
  };
  // Parked before the first snapshot: openDirectly parks the pointer too, but only after the
  // snapshot is taken, and the pointer must stand in the same place in both pictures.
  parkPointerDirectly();
  const Case cases[] = {
      {0, false, 3, false}, {2, false, 3, false}, {3, false, 3, false}, {4, false, 4, false},
      {8, false, 8, false}, {9, false, 8, true},  {12, false, 8, true}, {80, false, 8, true},
      {2, true, 8, true},   {12, true, 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count) + (c.force ? " forced" : ""));
    const auto before = snapshot();
    openDirectly(Items(c.count), 0, 20, c.force);
    EXPECT_EQ(listBox.rows, c.rows);
    EXPECT_EQ(listBox.arrows, c.arrows);
    // Nine items give 8 x 8 + 100 = 164 by 160 + 48 + 100 = 308 pixels, two items 3 x 8 + 85 = 109
    // by 298. The larger height depends on the eight rows, not on the arrows, so 8 items are 164
    // high but only 298 wide.
    EXPECT_EQ(listBox.frame.height(), c.rows * 8 + (c.rows == 8 ? 100 : 85));
    EXPECT_EQ(listBox.frame.width(), 20 * 8 + 48 + (c.arrows ? 100 : 90));
    closeListBox();
    EXPECT_EQ(popupDepth(), 0);
    EXPECT_EQ(snapshot(), before) << "the screen comes back";
    EXPECT_EQ(button("OK"), nullptr) << "the buttons are freed";
  }
}

// Twelve items, 20 characters wide: the box is 308 x 164 centred on the
// 640 x 350 screen, the list frame 170 x 116 inside it, the arrows beside the
// frame and the buttons at the right, one above the other.
TEST_F(ListBoxTest, BoxListArrowsAndButtonsStandWhereTheyBelong) {
  openDirectly(Items(12), 0);
  // Centred with the halves rounded down: (639 - 308) / 2 = 165 and (349 - 164) / 2 = 92.
  EXPECT_EQ(listBox.frame.x1, 165);
  EXPECT_EQ(listBox.frame.y1, 92);
  const ListRect& l = listBox.list;
  // The list frame spans 20 x 8 + 10 = 170 pixels across and 8 rows of 14 pixels plus 4 = 116
  // down.
  EXPECT_EQ(l.x1, 180);
  EXPECT_EQ(l.y1, 119);
  EXPECT_EQ(l.x2, 350);
  EXPECT_EQ(l.y2, 235);
  const PushButton* ok = button("OK");
  const PushButton* cancel = button("Cancel");
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(ok->x, 385);
  EXPECT_EQ(ok->y, 119);
  EXPECT_EQ(ok->width, 68);
  EXPECT_EQ(cancel->x, 385);
  EXPECT_EQ(cancel->y, 149);

  const support::PageReader s = page();
  struct Pixel {
    const char* what;
    int x, y, colour;
  };
  // The thick edges grow in different directions: the top from 119 inward to 120, the left from
  // 180 outward to 178. The bars start 3 pixels below the frame's top and repeat every 14, hence
  // 122 for row 0 and 136 for row 1.
  const Pixel pixels[] = {
      {"frame top", 250, 119, 0},
      {"doubled top", 250, 120, 0},
      {"frame left", 180, 180, 0},
      {"doubled left", 179, 180, 0},
      {"tripled left", 178, 180, 0},
      {"outside the left edges", 177, 180, 15},
      {"frame right", 350, 180, 0},
      {"selected row's bar", 182, 122, 0},
      {"unselected row's bar", 182, 136, 15},
      {"up arrow's outline", 355, 119, 0},
      {"up arrow's face", 358, 128, 7},
      {"up arrow raised: highlight at the left", 356, 125, 15},
      {"up arrow raised: shadow at the right", 369, 125, 8},
      {"down arrow's outline", 370, 233, 0},
      {"scroll bar's first line", 362, 180, 0},
      {"scroll bar's second line", 363, 180, 0},
      {"beside the scroll bar", 361, 180, 15},
      {"beside the scroll bar's right line", 364, 180, 15},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(s.at(p.x, p.y), p.colour) << p.what;
  EXPECT_EQ(s.findText("Pick one", 0), (support::Point{182, 105}));
  // Colour 15 finds only text drawn in reverse, colour 0 only unselected text, so the colour
  // passed here also proves which row is selected. Row 7 stands at 126 + 7 x 14 = 224.
  EXPECT_EQ(s.findText("Item 0", 15), (support::Point{185, 126})) << "the selected item in reverse";
  EXPECT_EQ(s.findText("Item 7", 0), (support::Point{185, 224}));
  EXPECT_FALSE(s.showsText("Item 8", 0)) << "only eight rows are drawn";
  closeListBox();
}

TEST_F(ListBoxTest, RowsPastTheItemsStayBlank) {
  openDirectly(Items{"Yes", "No"}, 1);
  const support::PageReader s = page();
  EXPECT_TRUE(s.showsText("Yes", 0));
  EXPECT_TRUE(s.showsText("No", 15));
  // The third row's bar: all background, no text.
  const int top = listBox.list.y1 + 3 + 2 * 14, bottom = listBox.list.y1 + 1 + 3 * 14;
  const int left = listBox.list.x1 + 2, right = listBox.list.x2 - 2;
  // Both corners are counted, hence the + 1 on each side: 167 x 13 = 2171 pixels must all be
  // background, so a single stray pixel of text fails the test.
  EXPECT_EQ(s.count(left, top, right, bottom, 15), (right - left + 1) * (bottom - top + 1));
  closeListBox();
}

// The view starts at the first item unless the selection would fall below the eighth row; then top
// is initial - 7. Item 11 gives top 4 and stands on row 7, at 126 + 7 x 14 = 224.
TEST_F(ListBoxTest, InitialSelectionIsShownOnTheLastOfEightRows) {
  struct Case {
    int initial, top;
  };
  for (const Case& c : {Case{0, 0}, Case{7, 0}, Case{8, 1}, Case{10, 3}, Case{11, 4}}) {
    SCOPED_TRACE("initial " + std::to_string(c.initial));
    openDirectly(Items(12), c.initial);
    EXPECT_EQ(listBox.selection, c.initial);
    EXPECT_EQ(listBox.top, c.top);
    const std::string selected = "Item " + std::to_string(c.initial);
    const auto at = page().findText(selected, 15);
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(at->y, 126 + (c.initial - c.top) * 14);
    closeListBox();
  }
}

TEST_F(ListBoxTest, HintsNameTheKeysAndTheOldStatusComesBack) {
  // The arrow characters 24 and 25 between the texts, written in octal.
  struct Case {
    int count;
    bool editHints;
    const char* hint;
  };
  // Lists without arrows leave out the last two parts of the hint. The escapes are octal because
  // they end after three digits; a hexadecimal one would swallow the C or E that follows.
  const Case cases[] = {
      {12, false, "C1\030C2\031C3\030C4\031C5"},
      {5, false, "c1\030c2\031c3"},
      {12, true, "E1\030E2\031E3\030E4\031E5"},
      {5, true, "e1\030e2\031e3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    statusLog.clear();
    // Set by hand, because opening the box directly bypasses editList, which otherwise turns the
    // edit hints on.
    listBox.editHints = c.editHints;
    openDirectly(Items(c.count), 0);
    closeListBox();
    // The whole log is compared, so the hint must be written exactly once and the old status put
    // back exactly once.
    EXPECT_EQ(statusLog, (std::vector<std::string>{c.hint, "Desktop"}));
  }
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndTheView) {
  struct Case {
    const char* keys;
    int selection, top;
  };
  // Nine downs reach item 9 with top 2; seven ups then reach item 2, the first visible row, and an
  // eighth pulls top to 1. A page key shifts the view by a single row and may leave the selection
  // outside it: after "nnn" a down selects item 1 while top stays 3.
  const Case cases[] = {
      {"", 0, 0},
      {"u", 0, 0},
      {"ddddddd", 7, 0},
      {"dddddddd", 8, 1},        // the last visible row scrolls the list
      {"ddddddddddddd", 11, 4},  // the last item goes no further
      {"ddddddddu", 7, 1},       // up inside the view moves only the selection
      {"ddddddddduuuuuuu", 2, 2},
      {"ddddddddduuuuuuuu", 1, 1},  // up on the first visible row scrolls back
      {"nnn", 0, 3},                // page keys move the view only
      {"nnnnnnn", 0, 4},
      {"nnnp", 0, 2},
      {"nnnd", 1, 3},
      {"xy ", 0, 0},  // other keys do nothing
  };
  // The temporary Items lives until the whole return expression is done, so its rows stay valid as
  // long as choiceList runs. The program repeats, so every case starts in a new list with item 0
  // selected.
  sim::Driver& d = run([&] { return choiceList("Pick one", Items(12).rows, 12, 20, 0); }, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    typeKeys(c.keys);
    EXPECT_EQ(listBox.selection, c.selection);
    EXPECT_EQ(listBox.top, c.top);
    const int before = answers();
    // Escape gives -1 whatever was selected, and the next case begins with the list opened after
    // it.
    d.key(27);
    ASSERT_EQ(answers(), before + 1);
    EXPECT_EQ(result(), -1);
  }
  typeKeys("ddddddddddd\r");
  EXPECT_EQ(result(), 11);
}

TEST_F(ListBoxTest, KeysShowTheirButtonPressedForATenthOfASecond) {
  sim::Driver& d = run([&] { return choiceList("Pick one", Items(12).rows, 12, 20, 3); }, true);
  sim::Micros pressedAt = machine().now();
  d.key(13);
  ASSERT_EQ(result(), 3);
  EXPECT_GE(resultTime() - pressedAt, 100'000u);
  // Taken anew, since the first answer has already used up time that would otherwise count towards
  // the Escape key's tenth of a second.
  pressedAt = machine().now();
  d.key(27);
  ASSERT_EQ(result(), -1);
  EXPECT_GE(resultTime() - pressedAt, 100'000u);
}

TEST_F(ListBoxTest, ClicksSelectAndDoubleClicksChoose) {
  // Presses on one row count as a double click up to ten ticks apart, so each press meant to stand
  // alone is preceded by a pause of twelve.
  sim::Driver& d = run([&] { return choiceList("Pick one", Items(12).rows, 12, 20, 0); }, true);
  d.click(rowX(), rowY(2));
  EXPECT_EQ(listBox.selection, 2);
  EXPECT_TRUE(page().showsText("Item 2", 15));
  EXPECT_TRUE(page().showsText("Item 0", 0)) << "the old row is drawn unselected";
  pauseBetweenPresses();
  d.click(rowX(), rowY(2));
  EXPECT_EQ(answers(), 0) << "a single press on the selected row only selects";
  pauseBetweenPresses();
  // The rows' bars begin 2 pixels inside the frame, so x1 + 1 is within the list frame but on no
  // row.
  d.click(listBox.list.x1 + 1, rowY(4));
  EXPECT_EQ(listBox.selection, 2) << "a press beside the rows selects nothing";
  pauseBetweenPresses();

  d.doubleClick(rowX(), rowY(5));
  ASSERT_EQ(answers(), 1);
  EXPECT_EQ(result(), 5);
  pauseBetweenPresses();
  d.click(rowX(), rowY(1));
  d.advanceTicks(11);
  d.click(rowX(), rowY(1));
  EXPECT_EQ(answers(), 1) << "presses more than ten ticks apart are no double click";
  d.advanceTicks(5);
  // This press pairs with the one five ticks earlier, not with the first: a press that came too
  // late still starts a new pair.
  d.click(rowX(), rowY(1));
  ASSERT_EQ(answers(), 2) << "five ticks apart they are";
  EXPECT_EQ(result(), 1);

  pauseBetweenPresses();
  d.click(rowX(), rowY(3));
  clickButton("OK");
  ASSERT_EQ(answers(), 3);
  EXPECT_EQ(result(), 3);
  clickButton("Cancel");
  ASSERT_EQ(answers(), 4);
  EXPECT_EQ(result(), -1);
}

// With the button held, the selection follows the pointer from row to row without further presses,
// and the release chooses nothing.
TEST_F(ListBoxTest, DraggingOverTheRowsMovesTheSelection) {
  sim::Driver& d = run([&] { return choiceList("Pick one", Items(12).rows, 12, 20, 0); }, true);
  pauseBetweenPresses();
  d.mouseMove(rowX(), rowY(1));
  d.mouseDown();
  EXPECT_EQ(listBox.selection, 1);
  for (int r = 2; r <= 6; ++r) {
    d.mouseMove(rowX(), rowY(r));
    EXPECT_EQ(listBox.selection, r);
  }
  d.mouseMove(rowX(), listBox.list.y2 + 30);
  EXPECT_EQ(listBox.selection, 6) << "off the rows the selection stays";
  d.mouseUp();
  EXPECT_EQ(answers(), 0);
  EXPECT_TRUE(page().showsText("Item 6", 15));
}

TEST_F(ListBoxTest, ArrowsScrollTheViewAndHeldScrollTenRowsASecond) {
  // Forty items leave room to scroll up to top 32, so a second of scrolling can't run into the end
  // and spoil the count.
  Items items(40);
  sim::Driver& d = run([&] { return choiceList("Pick one", items.rows, items.count, 20, 0); }, true);
  const ListRect up = listBox.upArrow, down = listBox.downArrow;
  const int upX = (up.x1 + up.x2) / 2, upY = (up.y1 + up.y2) / 2;
  const int downX = (down.x1 + down.x2) / 2, downY = (down.y1 + down.y2) / 2;
  d.click(upX, upY);
  EXPECT_EQ(listBox.top, 0) << "nothing above the first item";
  d.click(downX, downY);
  EXPECT_EQ(listBox.top, 1);
  EXPECT_EQ(listBox.selection, 0) << "the arrows move the view only";
  EXPECT_EQ(visibleItems().front(), "Item 1");
  d.click(down.x2, down.y2);
  EXPECT_EQ(listBox.top, 2) << "the arrow's edges count";
  d.click(upX, upY);
  EXPECT_EQ(listBox.top, 1);

  // Each step with the button held scrolls one row and waits 100 ms.
  d.mouseMove(downX, downY);
  d.mouseDown();
  // Read after the press, which may already have scrolled a row. With that and the last step's
  // timing, ten steps of 100 ms may come out as 9 to 11.
  const int startTop = listBox.top;
  d.advanceMs(1000);
  d.mouseUp();
  EXPECT_GE(listBox.top - startTop, 9);
  EXPECT_LE(listBox.top - startTop, 11);
  parkPointer();
  EXPECT_EQ(page().at(down.x1 + 1, downY), 15) << "the arrow is raised again after the release";
  EXPECT_EQ(answers(), 0);
}

// Ten items on eight rows allow top 2 at most, so three of the five page keys change nothing. The
// selection is still item 0, out of view, and Enter returns it.
TEST_F(ListBoxTest, ScrollingStopsAtTheLastItem) {
  sim::Driver& d = run([&] { return choiceList("Pick one", Items(10).rows, 10, 20, 0); }, true);
  typeKeys("nnnnn");
  EXPECT_EQ(listBox.top, 2);
  EXPECT_EQ(visibleItems().back(), "Item 9");
  d.key(13);
  EXPECT_EQ(result(), 0);
}

TEST_F(ListBoxTest, TitleWidensAChoiceListButNotAnEditList) {
  // 30 characters; OK and Cancel need 6, so the choice list becomes 22
  // characters wide; the edit list keeps its 10.
  const char* title = "A title of thirty characters..";
  int calls = 0;
  sim::Driver& d = run(
      [&] {
        // The two kinds of list alternate: the first run is a choice list, and the Escape below
        // lets the next run open the edit list.
        Items items(2);
        return calls++ % 2 == 0 ? choiceList(title, items.rows, 2, 10, 0)
                                : editList(title, items.rows, 2, 10, 1);
      },
      true);
  EXPECT_EQ(listBox.list.x2 - listBox.list.x1, 22 * 8 + 10);
  EXPECT_FALSE(listBox.editHints);
  d.key(27);

  EXPECT_EQ(listBox.list.x2 - listBox.list.x1, 10 * 8 + 10);
  EXPECT_TRUE(listBox.editHints);
  EXPECT_NE(button("Change"), nullptr);
  EXPECT_NE(button("Done"), nullptr);
  EXPECT_EQ(statusLog.back(), "e1\030e2\031e3");
  d.key(13);
  EXPECT_EQ(result(), 1);
  EXPECT_FALSE(listBox.editHints) << "the edit hints end with the edit list";
}

// Unlike a message box, a waiting list doesn't suppress the tick.
TEST_F(ListBoxTest, TheTickRunsWhileAListWaits) {
  sim::Driver& d = run([&] { return choiceList("Pick one", Items(12).rows, 12, 20, 0); });
  const int before = ticks();
  d.advanceTicks(5);
  EXPECT_GE(ticks() - before, 5);
}

TEST_F(ListBoxTest, ListWithScrollArrowsLooksRight) {
  // Item 9 selected gives top 2, so the picture shows a list already scrolled, with its selection
  // on the last row.
  run([&] { return choiceList("Serial port", Items(12).rows, 12, 20, 9); });
  parkPointer();
  EXPECT_TRUE(matchesReference(machine().machine().graphics(), 0, "listBoxWithArrows"));
}

}  // namespace
}  // namespace ui::dialogTest
