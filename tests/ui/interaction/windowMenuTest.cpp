/*
 * Tests the window menu from its construction to the effect of its commands. Commands are given
 * through Alt+W and a hot letter; where several windows qualify, a choice list opens and is
 * answered with arrow keys, Enter or Escape. Two helpers turn the open list and the pull-down into
 * strings, so that contents and order are compared in one step. Results are read from the stacking
 * order, the window records and the screen, and the last test checks that refreshes pause during a
 * command.
 */
#include <gtest/gtest.h>

#include "interactionRig.h"
#include "pc/keyboard.h"
#include "ui/windows/popupArea.h"

namespace ui::interactionTest {
namespace {

using WindowMenu = InteractionTest;
using Key = pc::Keyboard;

// The rows the open choice list offers, separated by "|".
std::string listRows(const ListBox& list) {
  // Rows are joined in list order, so Alpha and Gamma read "Alpha|Gamma"; an empty list gives an
  // empty string.
  std::string rows;
  for (int k = 0; k < list.count; ++k) {
    if (k) rows += '|';
    rows += list.items[k];
  }
  return rows;
}

// The entries of the window menu's pull-down in order, "-" for a separator.
std::string pullDown() {
  const MenuItem* table = menuTable();
  const MenuItem* title = nullptr;
  for (int k = 0; k < menuTableSize; ++k) {
    // A title is an entry in use that is not a command. With several titles the last would win,
    // but this menu bar has one.
    if (table[k].inUse() && !table[k].isCommand()) title = &table[k];
  }
  if (!title) return "no title";
  std::string entries;
  // The links are indices into the same table and -1 ends the chain.
  for (int e = title->firstCommand; e != -1; e = table[e].nextCommand) {
    if (!entries.empty()) entries += '|';
    entries += table[e].isSeparator() ? std::string("-") : std::string(table[e].text);
  }
  return entries;
}

TEST_F(WindowMenu, EntriesAndSeparatorsFollowTheTextsThatAreThere) {
  struct Case {
    std::vector<int> empty;  // MENU texts left empty
    const char* entries;
  };
  // A separator belongs to the group before it and appears if that group has an entry. Without
  // text 10 Close... still brings one; without 10 and 11 it is gone. The one before Move stays
  // even when Move is missing.
  const Case cases[] = {
      {{}, "Open...|Close...|-|Bring to front...|-|Maximize/restore...|Size|-|Move"},
      {{10}, "Close...|-|Bring to front...|-|Maximize/restore...|Size|-|Move"},
      {{10, 11}, "Bring to front...|-|Maximize/restore...|Size|-|Move"},
      {{12}, "Open...|Close...|-|Maximize/restore...|Size|-|Move"},
      {{13, 14}, "Open...|Close...|-|Bring to front...|-|Move"},
      {{15}, "Open...|Close...|-|Bring to front...|-|Maximize/restore...|Size|-"},
  };
  for (const Case& c : cases) {
    // Puts back the texts the previous case emptied.
    setRigTexts(texts);
    for (int n : c.empty) texts.set(text::Category::menu, n, "");
    // These two take over as the current menu system and interaction for this pass:
    // buildWindowMenu() gets no arguments, and state holds the entry numbers checked below.
    Menus fresh;
    WindowInteraction state;
    ASSERT_EQ(allocMenuTable(), 1);
    buildWindowMenu();
    std::string empty;
    for (int n : c.empty) empty += std::to_string(n) + " ";
    EXPECT_EQ(pullDown(), c.entries) << "empty: " << empty;
    const int ids[] = {state.openEntry,     state.closeEntry, state.frontEntry,
                       state.maximizeEntry, state.sizeEntry,  state.moveEntry};
    // The array follows the text numbers, so text 12 is ids[2], the front entry.
    for (int n : c.empty) EXPECT_EQ(ids[n - 10], -1) << "MENU " << n << " is not added";
  }
}

TEST_F(WindowMenu, EntriesAreEnabledWhenTheyHaveAWindowToActOn) {
  start();
  EXPECT_EQ(windows.updateWindowMenuHook, &updateWindowMenu);
  struct Step {
    const char* what;
    void (*act)(InteractionTest&);
    bool open, close, front, others;
  };
  // The steps build on one another. Open needs a closed window, Close and the last three need an
  // open one, and Bring to front needs two. Both clicks hit a close box, 10 pixels right of and 8
  // below the frame's corner.
  const Step steps[] = {
      {"two open, one closed", nullptr, true, true, true, true},
      {"Alpha closed", [](InteractionTest& t) { t.click(30, 55); }, true, true, false, true},
      {"Beta closed", [](InteractionTest& t) { t.click(310, 135); }, true, false, false, false},
  };
  for (const Step& s : steps) {
    if (s.act) s.act(*this);
    EXPECT_EQ(entryEnabled(interaction.openEntry), s.open) << s.what;
    EXPECT_EQ(entryEnabled(interaction.closeEntry), s.close) << s.what;
    EXPECT_EQ(entryEnabled(interaction.frontEntry), s.front) << s.what;
    EXPECT_EQ(entryEnabled(interaction.maximizeEntry), s.others) << s.what;
    EXPECT_EQ(entryEnabled(interaction.sizeEntry), s.others) << s.what;
    EXPECT_EQ(entryEnabled(interaction.moveEntry), s.others) << s.what;
  }
  ASSERT_EQ(openCount(), 0);
  windowMenu('o');
  EXPECT_EQ(listRows(list), "Alpha|Beta|Gamma");
  // One step down selects Beta, window 1.
  extendedKey(Key::DOWN);
  key(13);
  EXPECT_EQ(stackOrder(), "1");
  EXPECT_FALSE(entryEnabled(interaction.frontEntry)) << "one window open";
  EXPECT_TRUE(entryEnabled(interaction.closeEntry));
  EXPECT_TRUE(entryEnabled(interaction.openEntry));
}

TEST_F(WindowMenu, OpenTakesTheOnlyClosedWindowWithoutAList) {
  start();
  windowMenu('o');
  EXPECT_FALSE(popupOpen());
  EXPECT_EQ(stackOrder(), "0 1 2");
  // The point lies inside Gamma's frame, (100, 277)-(280, 397), and outside the other two.
  EXPECT_EQ(pixel(190, 350), clientColour(2)) << "Gamma is drawn";
}

TEST_F(WindowMenu, OpenOffersTheClosedWindowsInIndexOrder) {
  auto w = threeWindows();
  w[0].open = false;
  start(w);
  windowMenu('o');
  ASSERT_TRUE(popupOpen());
  EXPECT_EQ(listRows(list), "Alpha|Gamma");
  EXPECT_EQ(list.selection, 0) << "the first row is preselected";
  EXPECT_FALSE(windowBusy()) << "opening does not hold refreshes off";
  // The second row is Gamma, window 2: a row number is not a window number here, because Beta is
  // left out.
  extendedKey(Key::DOWN);
  key(13);
  EXPECT_FALSE(popupOpen());
  EXPECT_EQ(stackOrder(), "1 2");
}

TEST_F(WindowMenu, CloseOffersTheOpenWindowsAndEscapeChangesNothing) {
  start();
  windowMenu('c');
  ASSERT_TRUE(popupOpen());
  EXPECT_EQ(listRows(list), "Alpha|Beta");
  key(27);
  EXPECT_FALSE(popupOpen());
  EXPECT_EQ(stackOrder(), "0 1");
  windowMenu('c');
  key(13);
  EXPECT_EQ(stackOrder(), "1") << "Alpha, the first row, is closed";
  // Beta alone is left, so the command closes it directly and the stack is empty.
  windowMenu('c');
  EXPECT_FALSE(popupOpen()) << "one window open: no list";
  EXPECT_EQ(stackOrder(), "");
}

TEST_F(WindowMenu, BringToFrontWithTwoWindowsOpenTakesTheInactiveOneWithoutAList) {
  start();
  windowMenu('b');
  EXPECT_FALSE(popupOpen());
  EXPECT_EQ(stackOrder(), "1 0");
  EXPECT_EQ(activeWindow(), 0);
}

TEST_F(WindowMenu, BringToFrontOffersEveryOpenWindowButTheActiveOne) {
  auto w = threeWindows();
  w[2].open = true;
  start(w);
  windowMenu('b');
  ASSERT_TRUE(popupOpen());
  EXPECT_EQ(listRows(list), "Alpha|Beta");
  extendedKey(Key::DOWN);
  key(13);
  // Gamma, created last, starts on top as "0 1 2"; raising Beta leaves Gamma in the middle.
  EXPECT_EQ(stackOrder(), "0 2 1");
}

TEST_F(WindowMenu, MaximizeAndRestoreTheChosenWindow) {
  start();
  windowMenu('x');
  EXPECT_EQ(listRows(list), "Alpha|Beta");
  key(13);
  EXPECT_EQ(rec(0).maximized, 1);
  EXPECT_EQ(show(frame(0)), show(0, 27, 639, 467));
  EXPECT_EQ(activeWindow(), 0);
  // The list follows window numbers and not the stacking, so Alpha is still the first row although
  // it is now on top.
  windowMenu('x');
  key(13);
  EXPECT_EQ(rec(0).maximized, 0);
  EXPECT_EQ(show(frame(0)), show(20, 47, 220, 197));
}

TEST_F(WindowMenu, MoveAndSizeOfferOnlyWindowsThatAreNotMaximized) {
  auto w = threeWindows();
  w[2].open = true;
  start(w);
  click(538, 135);  // Beta's maximize box
  ASSERT_EQ(rec(1).maximized, 1);
  for (char command : {'m', 's'}) {
    windowMenu(command);
    ASSERT_TRUE(popupOpen()) << command;
    EXPECT_EQ(listRows(list), "Alpha|Gamma") << command;
    key(27);
    EXPECT_FALSE(interaction.dragging) << "cancelled: " << command;
  }
}

TEST_F(WindowMenu, CommandsHoldRefreshesOffWhileTheyRun) {
  start();
  windowMenu('m');
  key(13);  // Alpha
  ASSERT_TRUE(interaction.dragging);
  // Read while the outline is up. The ticks go on trying to refresh Alpha, but the count must
  // stand still until the command ends.
  const int before = refreshesDone;
  advanceTicks(3);
  EXPECT_EQ(refreshesDone, before);
  extendedKey(Key::DOWN);
  key(13);
  // One step down is 4 rows, so 47 becomes 51 and 197 becomes 201.
  EXPECT_EQ(show(frame(0)), show(20, 51, 220, 201));
  advanceTicks(2);
  EXPECT_GT(refreshesDone, before);
}

}  // namespace
}  // namespace ui::interactionTest
