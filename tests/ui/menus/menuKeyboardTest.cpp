/*
 * Plays key presses into the running sample program and checks which menu opens, which entry is
 * highlighted and which handlers run. Each test calls start() first, which clears the recorded ids
 * and the program log, and then sends plain characters or extended codes. The main loop of the
 * sample program hands them to menuKeyboard. Results are read from the current title and command
 * slots, the status text, ranIds() and the log.
 */
#include <gtest/gtest.h>

#include "menuProgramFixture.h"

namespace ui::menuTest {
namespace {
// Apart from the names of the test files this one may be compiled with.
namespace menuKeyboardTest {

// Extended codes, which the program reads after a zero character. As plain characters the same
// numbers are the letters H, P, K and M.
constexpr int up = 72, down = 80, left = 75, right = 77;

TEST_F(MenuProgramTest, AltAndTheFirstCapitalOpensATitleAndEscapeLeavesWithTheScreenAsItWas) {
  sim::Driver& d = start();
  parkPointer();
  // Taken with the pointer already parked, so that the later comparison sees only what the menu
  // changed.
  const auto before = snapshot();
  d.altKey('F');
  EXPECT_TRUE(menuActive());
  EXPECT_EQ(menus().currentTitle, titleSlotOf(ids().file));
  EXPECT_EQ(highlighted(), slotOf(ids().open)) << "the first selectable entry";
  EXPECT_STREQ(getStatusText(), "Open a file");
  EXPECT_TRUE(screen().showsText("Open", pc::WHITE)) << "highlighted";

  d.key(27);
  EXPECT_FALSE(menuActive());
  EXPECT_STREQ(getStatusText(), "Ready");
  EXPECT_TRUE(snapshot() == before) << "bar, pull-down area and status line restored";
  EXPECT_TRUE(ranIds().empty());
}

TEST_F(MenuProgramTest, ArrowsSkipSeparatorsAndDisabledEntriesAndWrapAround) {
  sim::Driver& d = start();
  d.altKey('F');
  const int open = slotOf(ids().open), quit = slotOf(ids().quit);
  struct Step {
    int key;
    int expected;
  };
  // Only Open and Quit can be selected in File, so each step lands on the other one. The first
  // Down jumps over Save and the separator, the second wraps from the last entry to the first, and
  // the last Up ends on Quit, which Enter then runs.
  const Step steps[] = {{down, quit}, {down, open}, {up, quit}, {up, open}, {up, quit}};
  for (const Step& s : steps) {
    d.extendedKey(static_cast<std::uint8_t>(s.key));
    EXPECT_EQ(highlighted(), s.expected) << (s.key == up ? "up" : "down") << " to " << s.expected;
  }
  EXPECT_STREQ(getStatusText(), "Leave");
  d.key(13);
  EXPECT_EQ(ranIds(), std::vector<int>{ids().quit});
  EXPECT_FALSE(menuActive());

  // The pull-down remembers the entry last highlighted by keyboard.
  d.altKey('F');
  EXPECT_EQ(highlighted(), quit);
  d.key(27);
}

TEST_F(MenuProgramTest, HotLettersRunEntriesInEitherCase) {
  struct Case {
    char title;
    std::uint8_t key;
    // A pointer to member, because the ids are known only after the program has built its menus,
    // while this table is filled before start().
    int SampleIds::*expected;  // null: nothing runs and the menu stays open
  };
  // Letters match in both directions: Quit stores a capital and is typed small, Cut stores a small
  // t and is typed as a capital. The umlaut entry stores 154, so 129 has to be folded to it
  // although both lie outside ASCII.
  const Case cases[] = {
      {'F', 'q', &SampleIds::quit},
      {'F', 'Q', &SampleIds::quit},
      {'E', 'c', &SampleIds::copy},
      {'E', 'T', &SampleIds::cut},
      {'E', 129, &SampleIds::uber} /* u umlaut typed small */,
      {'E', 154, &SampleIds::uber},
      {'F', 's', nullptr} /* disabled */,
      {'F', 'x', nullptr},
  };
  sim::Driver& d = start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("Alt+") + c.title + ", key " + std::to_string(c.key));
    // ranIds() keeps growing over the cases, so it is emptied before each one. A case that runs
    // nothing leaves the menu open and must send Escape, or the next Alt key would arrive inside a
    // pull-down.
    ranIds().clear();
    d.altKey(c.title);
    d.key(c.key);
    if (c.expected) {
      EXPECT_EQ(ranIds(), std::vector<int>{ids().*c.expected});
      EXPECT_FALSE(menuActive());
    } else {
      EXPECT_TRUE(ranIds().empty());
      EXPECT_TRUE(menuActive());
      d.key(27);
    }
  }
}

TEST_F(MenuProgramTest, AcceleratorsRunEntriesWithoutOpeningTheirMenuEvenWhenDisabled) {
  sim::Driver& d = start();
  parkPointer();
  const auto before = snapshot();
  d.extendedKey(f2);
  d.extendedKey(f3);
  // F2 belongs to Save, which is disabled, and F3 to Open. The order of the ids is the order of
  // the key presses.
  EXPECT_EQ(ranIds(), (std::vector<int>{ids().save, ids().open}));
  EXPECT_FALSE(menuActive());
  EXPECT_TRUE(snapshot() == before) << "no menu was drawn";
  EXPECT_TRUE(programLog().windowKeys.empty());
}

TEST_F(MenuProgramTest, KeysNoMenuTakesGoToTheActiveWindowInItsClientArea) {
  sim::Driver& d = start();
  d.key('a');
  d.extendedKey(59);  // F1: no accelerator
  d.altKey('Z');      // no title starts with Z
  // Each string is character/extended code. A plain key has 255 as its second number, so a gives
  // 97/255, while F1 has character 0 and gives 0/59.
  EXPECT_EQ(programLog().windowKeys, (std::vector<std::string>{"97/255", "0/59", "0/44"}));
  EXPECT_TRUE(programLog().keyViewportWasClient);
  pc::ViewPort v;
  pc::getviewsettings(&v);
  EXPECT_EQ(v.right, 639) << "the whole screen again afterwards";
  EXPECT_TRUE(ranIds().empty());
}

TEST_F(MenuProgramTest, LeftRightAndAltSwitchBetweenTitles) {
  sim::Driver& d = start();
  d.altKey('F');
  struct Step {
    int key;  // an extended code
    int SampleIds::*title;
  };
  const Step steps[] = {
      {right, &SampleIds::edit},
      {right, &SampleIds::run},
      {right, &SampleIds::help},
      {right, &SampleIds::file} /* wraps */,
      {left, &SampleIds::help} /* wraps back */,
      {18, &SampleIds::edit} /* Alt+E inside a pull-down */,
      {33, &SampleIds::file} /* Alt+F */,
  };
  // The steps build on each other, starting from the open File menu, so their order matters.
  for (const Step& s : steps) {
    d.extendedKey(static_cast<std::uint8_t>(s.key));
    EXPECT_EQ(menus().currentTitle, titleSlotOf(ids().*s.title)) << "after key " << s.key;
    EXPECT_TRUE(menuActive());
  }
  // The character K is the code of Left.
  d.key('K');
  // The steps end on File. A typed K, character 75, acts like Left there and wraps round to Help.
  EXPECT_EQ(menus().currentTitle, titleSlotOf(ids().help));
  d.key(27);
  EXPECT_TRUE(ranIds().empty());
}

TEST_F(MenuProgramTest, ATitleWithoutEntriesShowsItsHelpAndRunsItsOwnHandler) {
  sim::Driver& d = start();
  parkPointer();
  d.altKey('R');
  EXPECT_TRUE(menuActive());
  // Opened by keyboard, a title without entries shows its own help text, while dragging the mouse
  // onto it shows nothingHint.
  EXPECT_STREQ(getStatusText(), "Run at once");
  EXPECT_TRUE(screen().showsText("Run", pc::WHITE)) << "highlighted on the bar";
  d.key(13);
  EXPECT_EQ(ranIds(), std::vector<int>{ids().run});
  EXPECT_STREQ(getStatusText(), "Ready");
}

TEST_F(MenuProgramTest, WithASingleTitleLeftAndRightStayInItsPullDown) {
  ProgramOptions options;
  options.singleTitle = true;
  sim::Driver& d = start(options);
  d.altKey('F');
  // Right, Left and Alt+F have no other title to go to, and Open stays highlighted. The Down that
  // follows therefore reaches Quit.
  d.extendedKey(right);
  d.extendedKey(left);
  d.altKey('F');
  EXPECT_TRUE(menuActive());
  EXPECT_EQ(highlighted(), slotOf(ids().open));
  d.extendedKey(down);
  d.key(13);
  EXPECT_EQ(ranIds(), std::vector<int>{ids().quit});
}

TEST_F(MenuProgramTest, EnterWithoutASelectableEntryRunsNothing) {
  sim::Driver& d = start();
  // Save is disabled from the start, so switching off Open and Quit leaves File with nothing to
  // select. This has to happen before Alt+F, which picks the entry to highlight.
  for (int id : {ids().open, ids().quit}) {
    MenuItem& entry = menuTable()[slotOf(id)];
    entry.flags &= static_cast<std::uint8_t>(~menuFlag::enabled);
  }
  d.altKey('F');
  EXPECT_EQ(highlighted(), -1);
  d.extendedKey(down);
  d.key(13);
  EXPECT_FALSE(menuActive());
  EXPECT_TRUE(ranIds().empty());
}

TEST_F(MenuProgramTest, TheTickRunsWhileAMenuIsOpenButWindowsAreNotRedrawn) {
  sim::Driver& d = start();
  d.altKey('F');
  // Read after the menu is open, so that only ticks under the open menu are counted.
  const int before = programLog().ticks;
  d.advanceTicks(5);
  EXPECT_GE(programLog().ticks - before, 5);
  EXPECT_GE(programLog().ticksWhileMenuOpen, 5);
  // The tick handler asks for a refresh even while the menu is open. A count of zero means that
  // refreshWindow declined each time.
  EXPECT_EQ(programLog().refreshesDrawnWhileOpen, 0);
  d.key(27);
  const int drawn = programLog().refreshesDrawn;
  d.advanceTicks(2);
  EXPECT_GT(programLog().refreshesDrawn, drawn) << "drawn again once the menu is closed";
}

TEST_F(MenuProgramTest, TheDumpKeyInsideAPullDownWritesTheScreenAndKeepsTheMenuOpen) {
  sim::Driver& d = start();
  d.altKey('F');
  d.extendedKey(166);
  EXPECT_TRUE(machine().fileExists("MENUDUMP.IMG"));
  // 350 times 330 is 115500 bytes. The file name comes from the dump name hook that the sample
  // program installs.
  EXPECT_EQ(machine().readFile("MENUDUMP.IMG").size(), 350u * 330u);
  EXPECT_TRUE(menuActive());
  EXPECT_EQ(highlighted(), slotOf(ids().open));
  d.key(27);
  EXPECT_TRUE(ranIds().empty());
}

}  // namespace menuKeyboardTest
}  // namespace
}  // namespace ui::menuTest
