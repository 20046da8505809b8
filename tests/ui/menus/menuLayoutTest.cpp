/*
 * Checks the positions, widths and padded texts that layoutMenus stores in the menu table, without
 * drawing anything or running the program loop. A test makes a MenuScreen, adds entries, calls
 * layoutMenus and then reads the table rows back by id. The expected coordinates hold for a line
 * height of 8 pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "menuRig.h"

namespace ui {
namespace {

using namespace menuTest;

// Gives the table row itself, not a slot number. The kind must match as well as the id, and a
// missing entry throws, so callers can use the reference without a check.
const MenuItem& slotOf(int id, bool isCommand) {
  for (int i = 0; i < menuTableSize; ++i) {
    const MenuItem& m = menuTable()[i];
    if (m.inUse() && m.isCommand() == isCommand && m.id == id) return m;
  }
  throw std::logic_error("no such entry");
}

TEST(MenuLayout, TitlesRunLeftToRightAndTheLastIsRightAligned) {
  MenuScreen s;
  const SampleIds ids = buildSampleMenus();
  layoutMenus();
  // An assertion that stops the test, since with another line height the positions below would all
  // be off.
  ASSERT_EQ(lineHeight(), 8);
  struct Case {
    int id;
    int x;
  };
  const Case titles[] = {{ids.file, fileX}, {ids.edit, editX}, {ids.run, runX}, {ids.help, helpX}};
  for (const Case& c : titles) {
    const MenuItem& t = slotOf(c.id, false);
    EXPECT_EQ(t.x, c.x) << t.text;
    EXPECT_EQ(t.width, pc::textwidth(t.text)) << t.text;
    EXPECT_EQ(t.baseline, titleBaseline) << t.text;
  }
}

TEST(MenuLayout, EntriesStackBelowTheirTitleWithThinSeparators) {
  MenuScreen s;
  const SampleIds ids = buildSampleMenus();
  layoutMenus();
  struct Case {
    int id;
    int baseline;
  };
  const Case entries[] = {{ids.open, openBaseline},
                          {ids.save, saveBaseline},
                          {ids.separator, separatorBaseline},
                          {ids.quit, quitBaseline}};
  for (const Case& c : entries) {
    const MenuItem& e = slotOf(c.id, true);
    EXPECT_EQ(e.baseline, c.baseline) << '"' << e.text << '"';
    EXPECT_EQ(e.x, fileX) << '"' << e.text << '"';
    // Open, Save and Quit are each 4 letters of 8 pixels, which makes 32. The separator has an
    // empty text but gets the same width.
    EXPECT_EQ(e.width, 32) << "the widest text of the pull-down";
  }
  EXPECT_EQ(slotOf(ids.file, false).pullDownBottom, quitBaseline);
  EXPECT_EQ(slotOf(ids.run, false).firstCommand, -1);
}

TEST(MenuLayout, APullDownThatWouldRunOffTheScreenMovesLeft) {
  MenuScreen s;
  const SampleIds ids = buildSampleMenus();
  layoutMenus();
  // Help stands at 599; its widest text, "Topics", is 48 wide.
  const MenuItem& topic = slotOf(ids.topic, true);
  // Starting at 599, Topics would end at 647, beyond the last column 639. The pull-down moves left
  // to 576, and both entries share that x.
  EXPECT_EQ(topic.x, 639 - 48 - 15);
  EXPECT_EQ(slotOf(ids.about, true).x, topic.x);
}

TEST(MenuLayout, TheHelpMenuIsRightAlignedByPadding) {
  MenuScreen s;
  const SampleIds ids = buildSampleMenus();
  layoutMenus();
  EXPECT_STREQ(slotOf(ids.topic, true).text, "Topics") << "the longest stays";
  // Topics has 6 characters and Ab has 2, so 4 spaces go in front.
  EXPECT_STREQ(slotOf(ids.about, true).text, "    Ab");
  layoutMenus();
  EXPECT_STREQ(slotOf(ids.about, true).text, "    Ab") << "padded once only";
  // Entries of other menus keep their texts.
  EXPECT_STREQ(slotOf(ids.cut, true).text, "Cut");
}

TEST(MenuLayout, TwoCharactersBesideFourGetTwoSpaces) {
  MenuScreen s;
  const int help = addMenuEntry([] {
    MenuItemSpec spec;
    spec.text = helpTitle;
    return spec;
  }());
  MenuItemSpec entry;
  entry.flags = menuFlag::command | menuFlag::enabled;
  entry.parentId = static_cast<std::uint16_t>(help);
  // A named array, so that the test can look at the caller's characters again after the padding.
  static const char twoLetters[] = "Ab";
  entry.text = twoLetters;
  const int shortId = addMenuEntry(entry);
  entry.text = "Abcd";
  const int longId = addMenuEntry(entry);
  layoutMenus();
  EXPECT_STREQ(slotOf(shortId, true).text, "  Ab");
  EXPECT_STREQ(slotOf(longId, true).text, "Abcd");
  EXPECT_STREQ(twoLetters, "Ab") << "the caller's own text is not written";

  // A new, longer text widens the padding of the others.
  EXPECT_EQ(setMenuEntryText(longId, "Abcdef"), 0);
  EXPECT_STREQ(slotOf(shortId, true).text, "    Ab");
}

TEST(MenuLayout, PaddingStopsAtTheLongestStoredText) {
  MenuScreen s;
  MenuItemSpec spec;
  spec.text = helpTitle;
  const int help = addMenuEntry(spec);
  spec.flags = menuFlag::command | menuFlag::enabled;
  spec.parentId = static_cast<std::uint16_t>(help);
  // Matching 90 characters would take 88 spaces before Ab. The padded text stops at
  // paddedTextLength instead and still ends in Ab, so the limit costs spaces and not letters.
  const std::string longest(90, 'x');
  spec.text = longest.c_str();
  addMenuEntry(spec);
  spec.text = "Ab";
  const int shortId = addMenuEntry(spec);
  layoutMenus();
  const std::string padded = slotOf(shortId, true).text;
  EXPECT_EQ(padded.size(), static_cast<std::size_t>(paddedTextLength));
  EXPECT_EQ(padded.substr(padded.size() - 2), "Ab");
  // The id of the long entry was not kept. It was added just before the short one, so its id is
  // one less.
  EXPECT_EQ(std::string(slotOf(shortId - 1, true).text), longest) << "the longest is never cut";
}

}  // namespace
}  // namespace ui
