/*
 * Looks at the help window and the about box as they appear on the screen of a running console. A
 * test starts a HelpConsole, opens something through the menu and then searches the screen for
 * text in a given colour, mostly at the start of a display row. Row 0 holds the topic's title, so
 * the body begins at row 1. One test compares the whole screen with a stored picture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpConsole.h"
#include "support/screenCompare.h"
#include "ui/windows/windowManager.h"

namespace {
// Apart from the names of the test files this one may be compiled with.
namespace helpWindowTest {

using helptest::HelpConsole;
using helptest::withPages;

constexpr int black = 0, red = 4, white = 15;

TEST(HelpWindow, StartsClosedWithTheGeneralPage) {
  HelpConsole run;
  run.start();
  const ui::WindowRecord& w = run.window();
  EXPECT_FALSE(w.open);
  EXPECT_STREQ(w.title, "Help");
  EXPECT_EQ(w.width, 500);
  EXPECT_EQ(w.height, 170);
  // rfind with position 0 can match at the very start only, so this asks whether the page begins
  // with that line.
  EXPECT_EQ(std::string(run.help().page.text.data()).rfind("- Telephone Exchange Console -\n", 0), 0u);
}

TEST(HelpWindow, ShowsATopicWithBoldEmphasisAndWrappedLines) {
  HelpConsole run;
  run.start(withPages(
      "#HELP 100 \"-General\"\n"
      "#HELP 101 \"_Topic_\\plain words and |red words| then _bold_ and more plain text that runs\"\n"
      "#HELP 102 \" over the end of its line.\"\n"));
  run.chooseTopic(0);
  const ui::WindowRecord& w = run.window();
  ASSERT_TRUE(w.open);
  EXPECT_EQ(ui::activeWindow(), run.help().window);
  // The client area is white paper.
  EXPECT_EQ(run.screen().at(w.clientArea.right - 2, w.clientArea.bottom - 2), white);

  // The title is bold: drawn twice, a pixel apart, so it no longer matches
  // the plain glyphs.
  EXPECT_FALSE(run.shows("Topic", black));
  const support::Point title = run.lineStart(0);
  // As the bold title cannot be found as text, black pixels are counted in the box of its five
  // characters, each 8 pixels wide, to show that something is drawn there.
  EXPECT_GT(run.screen().count(title.x, title.y, title.x + 5 * 8, title.y + 7, black), 0);

  EXPECT_TRUE(run.lineShows(1, "plain words and ", black));
  const support::Point line1 = run.lineStart(1);
  // "plain words and " is 16 characters long, so the red words start 16 * 8 = 128 pixels into the
  // line; the mark before them takes no room.
  EXPECT_EQ(run.screen().findText("red words", red), (support::Point{line1.x + 16 * 8, line1.y}));
  EXPECT_FALSE(run.shows("bold", black));
  // Sixty characters fit a line of the window as created; the rest wraps at
  // a blank and the next line starts at the margin.
  EXPECT_EQ(run.help().page.charactersPerLine, (w.clientArea.right - w.clientArea.left - 8) / 8);
  // Without its marks the text up to "that" is exactly 60 characters, so "runs" moves to the next
  // row, where the text of entry 102 follows it directly.
  EXPECT_TRUE(run.lineShows(2, "runs over the end of its line.", black));
}

TEST(HelpWindow, APageLongerThanTheWindowShowsMoreWhenMaximized) {
  std::string page = "#HELP 100 \"-General\"\n#HELP 101 \"_Long_\"\n";
  for (int k = 1; k <= 30; ++k) {
    // Each entry opens with a line break, so "line k" lands on row k below the title, which makes
    // 31 rows in all.
    page += "#HELP " + std::to_string(101 + k) + " \"\\line " + std::to_string(k) + "\"\n";
  }
  HelpConsole run;
  run.start(withPages(page));
  run.chooseTopic(0);
  const int fits = run.help().page.linesPerWindow;
  // These bounds keep the test meaningful: the page has to be longer than the window, or there
  // would be nothing more for the larger window to show.
  ASSERT_GT(fits, 2);
  ASSERT_LT(fits, 31);
  EXPECT_TRUE(run.lineShows(fits - 1, "line " + std::to_string(fits - 1), black));
  EXPECT_FALSE(run.shows("line " + std::to_string(fits) + " ", black));

  const ui::WindowRect box = run.window().maximizeBox;
  run.user().click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  ASSERT_TRUE(run.window().maximized);
  EXPECT_GT(run.help().page.linesPerWindow, fits);
  // Row `fits` was the first one past the end of the smaller window.
  EXPECT_TRUE(run.lineShows(fits, "line " + std::to_string(fits), black));
}

struct EmphasisCase {
  const char* what;
  int colourMode;
  int emphasis;
};

TEST(HelpWindow, EmphasisRunsAcrossLineEndsAndStaysBlackInMonochrome) {
  // The emphasis opens in row 1 and closes in row 3, so row 2 carries no mark of its own and still
  // has to take the colour.
  const std::vector<EmphasisCase> cases = {
      {"a colour scheme", 1, red},
      {"the monochrome scheme", 0, black},
  };
  for (const EmphasisCase& c : cases) {
    SCOPED_TRACE(c.what);
    HelpConsole run;
    run.start(withPages("#HELP 100 \"-General\"\n"
                        "#HELP 101 \"_Marks_\\before |first\\middle\\last| after\"\n"),
              c.colourMode);
    run.chooseTopic(0);
    EXPECT_TRUE(run.lineShows(1, "before ", black));
    // Follows "before " on the same row, so it cannot be checked as the start of a line.
    EXPECT_TRUE(run.shows("first", c.emphasis));
    EXPECT_TRUE(run.lineShows(2, "middle", c.emphasis));
    EXPECT_TRUE(run.lineShows(3, "last", c.emphasis));
    EXPECT_TRUE(run.shows(" after", black));
  }
}

TEST(HelpWindow, AnEnglishPageLooksAsItShould) {
  HelpConsole run;
  run.start();
  run.chooseTopic(3);
  // Compares the page on display, not necessarily the one being drawn on, with the reference
  // picture of that name.
  EXPECT_TRUE(matchesReference(run.console.graphics(), run.console.graphics().visualPage(), "helpPage"));
}

TEST(AboutBox, ShowsTheVersionsBetweenItsTexts) {
  HelpConsole run;
  run.start();
  run.choose(run.help().aboutEntryId);
  // Scheme 1 goes with the colour mode that start uses by default.
  const int text = ui::colourSchemes[1][ui::slot::dialogText];
  for (const char* line :
       {"Telephone Exchange Console", "Configuration and call charges over a serial line",
        "Program version: 1.80", "For exchange software: 014", "Configurations are saved in .IC files."}) {
    EXPECT_TRUE(run.shows(line, text)) << line;
  }
  run.user().key(13);
  // Enter must close the box and take its text off the screen.
  EXPECT_FALSE(run.shows("Program version: 1.80", text));
}

}  // namespace helpWindowTest
}  // namespace
