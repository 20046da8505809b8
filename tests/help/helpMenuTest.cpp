/*
 * Checks how the console turns the help pages of a language file into menu entries, and which page
 * an entry then shows. Each test starts a HelpConsole of its own, with the English texts or with
 * pages put in by withPages, and picks entries by their index in topicEntryIds. Results are read
 * partly from the help state and partly from the screen, so that the stored titles and the drawn
 * ones are both covered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpConsole.h"
#include "ui/windows/popupArea.h"
#include "ui/windows/windowManager.h"

namespace {

using helptest::HelpConsole;
using helptest::withPages;

constexpr int black = 0;

struct TopicCase {
  const char* what;
  std::string language;
  std::vector<std::string> titles;
  bool aboutEntry;
};

// Gives each topic a page number and title of its own; k = 3 makes #HELP 103 "_Topic 3_ page 3". A
// count up to 100 stays within the help pages 100 to 199.
std::string manyTopics(int count) {
  std::string pages;
  for (int k = 0; k < count; ++k) {
    pages += "#HELP " + std::to_string(100 + k) + " \"_Topic " + std::to_string(k) + "_ page " +
             std::to_string(k) + "\"\n";
  }
  return pages;
}

TEST(HelpMenu, ListsTheTopicTitlesOfTheLanguageFileThenTheAboutEntry) {
  std::string withoutAbout = withPages("#HELP 101 \"_Only_ topic\"\n");
  // 20 is the length of the text searched for, from # to the closing quote, so just that entry is
  // swapped for an empty one. If it were not found, replace would throw.
  withoutAbout.replace(withoutAbout.find("#TEXT 212 \"About...\""), 20, "#TEXT 212 \"\"");
  // Of the 25 topics given to the last case, the first twenty are expected in the menu.
  std::vector<std::string> twenty;
  for (int k = 0; k < 20; ++k) twenty.push_back("Topic " + std::to_string(k));

  const std::vector<TopicCase> cases = {
      {"the English pages",
       apptest::englishTexts(),
       {"Menus and keys", "File menu", "Settings", "Window menu", "Exchange: access", "Exchange: settings",
        "Charges menu", "Line windows"},
       true},
      {"titles keep their leading blanks; a blank first hides a topic",
       withPages("#HELP 100 \"-General\"\n#HELP 110 \"_  Indented_ text\"\n#HELP 111 \" _Hidden_ text\"\n"
                 "#HELP 150 \"_No end mark\"\n"),
       {"  Indented", "No end mark"},
       true},
      {"no topic", apptest::englishWithoutHelpPages(), {}, true},
      {"no about text", withoutAbout, {"Only"}, false},
      {"more topics than the menu holds", withPages(manyTopics(25)), twenty, true},
  };
  for (const TopicCase& c : cases) {
    SCOPED_TRACE(c.what);
    HelpConsole run;
    run.start(c.language);
    helpWindow::Help& help = run.help();
    const bool none = c.titles.empty();
    EXPECT_EQ(helpWindow::noHelpTopics(), none);
    EXPECT_EQ(run.shows("No #HELP information", black), none);
    // Without topics the console comes up with a message box, which Enter answers before the
    // entries are looked at.
    if (none) {
      EXPECT_TRUE(ui::popupOpen());
      run.user().key(13);
    }

    // Has to stop the test on a mismatch, because the loop below uses the menu's count to index
    // the expected titles.
    ASSERT_EQ(help.topicEntries, static_cast<int>(c.titles.size()));
    for (int k = 0; k < help.topicEntries; ++k) {
      // The menu pads its entries in front to right-align them.
      const std::string shown = run.entryText(help.topicEntryIds[k]);
      EXPECT_TRUE(shown.ends_with(c.titles[k])) << "entry " << k << ": \"" << shown << "\"";
      // The index keeps the title without the menu's padding, so here it is compared whole, its
      // own leading blanks included.
      EXPECT_EQ(std::string(help.helpIndex[k].data()), c.titles[k]);
    }
    // A negative id stands for a menu without the about entry.
    EXPECT_EQ(help.aboutEntryId >= 0, c.aboutEntry);
    if (c.aboutEntry) {
      EXPECT_TRUE(run.entryText(help.aboutEntryId).ends_with("About..."));
    }
  }
}

TEST(HelpMenu, ATopicIsFoundWithoutTheLeadingBlanksOnEitherSide) {
  HelpConsole run;
  run.start(
      withPages("#HELP 100 \"-General\"\n#HELP 110 \"_  Indented_\\Indented body\"\n"
                "#HELP 120 \"_Indented_\\Second body\"\n#HELP 130 \"_Other_\\Other body\"\n"));
  // The page at 100 opens with a dash and no marked title, so it is not listed; entries 0 to 2 are
  // pages 110, 120 and 130.
  ASSERT_EQ(run.help().topicEntries, 3);

  // Both "  Indented" and "Indented" stand for the first page of that title.
  for (int k : {0, 1}) {
    SCOPED_TRACE(k);
    // Entry 1 comes from page 120, yet page 110 is shown: titles are matched without their leading
    // blanks, and the first match wins.
    run.chooseTopic(k);
    EXPECT_TRUE(run.window().open);
    EXPECT_TRUE(run.lineShows(1, "Indented body", black));
    EXPECT_FALSE(run.shows("Second body", black));
  }
  run.chooseTopic(2);
  EXPECT_TRUE(run.lineShows(1, "Other body", black));
  EXPECT_FALSE(run.shows("Indented body", black));
}

TEST(HelpMenu, TheLastEntryOfAFullMenuShowsItsPage) {
  HelpConsole run;
  run.start(withPages(manyTopics(25)));
  // Index 19 is the twentieth and last entry, made from #HELP 119. The test looks for the words
  // after the title, since a bold title does not match the plain glyphs.
  run.chooseTopic(19);
  EXPECT_TRUE(run.shows(" page 19", black));
}

TEST(HelpMenu, ATopicChosenWhileTheHelpWindowIsCoveredBringsItToTheFront) {
  HelpConsole run;
  run.start();
  run.chooseTopic(0);
  const int help = run.help().window;
  const int other = help == 0 ? 1 : 0;
  // Both assertions make sure the help window really is behind another one; otherwise finding it
  // active at the end would prove nothing.
  ASSERT_EQ(ui::openWindow(other), 1);
  ASSERT_EQ(ui::activeWindow(), other);
  run.chooseTopic(1);
  EXPECT_EQ(ui::activeWindow(), help);
  EXPECT_TRUE(run.lineShows(1, "Load configuration...", 4));
}

// Every English page must be readable in the help window as it first opens.
TEST(HelpMenu, EachEnglishPageFitsTheHelpWindow) {
  HelpConsole run;
  run.start();
  const helpWindow::Help& help = run.help();
  for (int k = 0; k < help.topicEntries; ++k) {
    SCOPED_TRACE(help.helpIndex[k].data());
    run.chooseTopic(k);
    // `help` is a reference, so these are the counts of the page just chosen, already wrapped to
    // the window's width.
    EXPECT_LE(help.page.lineCount, help.page.linesPerWindow);
  }
}

}  // namespace
