/*
 * Tests the page text by itself, without a console or a screen. Wrapping is tried on pages that
 * pageOf builds in memory, and linesOf turns the resulting ranges back into strings for
 * comparison. Loading is tried on entries put into a text table, which the fixture makes current
 * because loadHelpPage is handed just a page and a number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help.h"
#include "text/textTable.h"

namespace {

using helpWindow::HelpPage;

// A page holding `text` as loaded, with "\" already turned into line breaks.
HelpPage pageOf(const std::string& text) {
  HelpPage page;
  // Counts on a new page having length 0. The text must fit the page's table, as nothing here
  // limits it.
  for (char c : text) page.text[page.length++] = c == '\\' ? '\n' : c;
  page.text[page.length] = '\0';
  return page;
}

std::vector<std::string> linesOf(const HelpPage& page) {
  std::vector<std::string> lines;
  for (int r = 0; r < page.lineCount; ++r) {
    const helpWindow::HelpLine& line = page.lines[r];
    // start and end are offsets into the page's text, with end one past the last character. "ab",
    // a break and "cd" give 0 to 2 and 3 to 5; an empty line has both equal.
    lines.emplace_back(page.text.data() + line.start, page.text.data() + line.end);
  }
  return lines;
}

struct WrapCase {
  const char* what;
  std::string text;
  // Counted in characters shown, so the emphasis marks in the text do not use it up.
  int width;
  std::vector<std::string> lines;
};

TEST(HelpPage, WrapsAtBlanksAndMarksAndCutsOnlyWordsLongerThanALine) {
  // In "_bold_ |red| x" the words and the blank between them make 4 + 1 + 3 = 8 shown characters,
  // which fills width 8 and sends x to the next line. In "abc|def| gh" the first two parts would
  // need 6 of 5, so the line ends before the mark.
  const std::vector<WrapCase> cases = {
      {"words go to the next line whole", "one two three four", 9, {"one two", "three", "four"}},
      {"a word that just fits stays", "abcd efgh", 4, {"abcd", "efgh"}},
      {"blanks at a line's start are skipped", "ab    cd", 2, {"ab", "cd"}},
      {"the marks take no room", "_bold_ |red| x", 8, {"_bold_ |red|", "x"}},
      {"a line may end before an emphasis mark", "abc|def| gh", 5, {"abc", "|def|", "gh"}},
      {"a line break ends a line; two leave an empty one", "ab\\cd\\\\ef", 10, {"ab", "cd", "", "ef"}},
      {"a word longer than a line is cut at the width", "abcdefghij kl", 4, {"abcd", "efgh", "ij", "kl"}},
      {"a long word after a mark is cut, not lost", "|abcdefgh", 3, {"|abc", "def", "gh"}},
      {"a width below one still moves on", "ab", 0, {"a", "b"}},
      {"an empty page has no line", "", 10, {}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Wrapping writes its lines into the page, so each case gets a fresh one.
    HelpPage page = pageOf(c.text);
    helpWindow::wrapHelpText(page, c.width);
    EXPECT_EQ(linesOf(page), c.lines) << "text \"" << c.text << "\", width " << c.width;
  }
}

TEST(HelpPage, StopsAtItsLastDisplayLine) {
  std::string text;
  // Asks for 150 lines, more than the page can list, from just 300 characters, so it is the line
  // table that runs out.
  for (int k = 0; k < 150; ++k) text += "w\\";
  HelpPage page = pageOf(text);
  helpWindow::wrapHelpText(page, 10);
  EXPECT_EQ(page.lineCount, helpWindow::maxDisplayLines);
}

class HelpPageLoad : public ::testing::Test {
 protected:
  // Done before a test sets its entries; they are still found, as the current table is this one
  // and not a copy.
  HelpPageLoad() { texts.makeCurrent(); }
  void setHelp(int n, const std::string& entry) { texts.set(text::Category::help, n, entry); }
  text::TextTable texts;
};

TEST_F(HelpPageLoad, JoinsEntriesUpToTheNextTopicAndTurnsBackslashesIntoLineBreaks) {
  setHelp(100, "-General\\Text");
  setHelp(101, " goes on");
  setHelp(103, "_Topic_\\First");
  setHelp(104, "-a dash does not end it");
  setHelp(198, "_Last_ runs");
  setHelp(199, " to the end");

  HelpPage page;
  // Entry 102 is not set and adds nothing. Page 100 ends before 103, whose text opens with a title
  // mark.
  helpWindow::loadHelpPage(page, 100);
  EXPECT_STREQ(page.text.data(), "-General\nText goes on");
  helpWindow::loadHelpPage(page, 103);
  EXPECT_STREQ(page.text.data(), "_Topic_\nFirst-a dash does not end it");
  helpWindow::loadHelpPage(page, 198);
  EXPECT_STREQ(page.text.data(), "_Last_ runs to the end");
  EXPECT_TRUE(page.newText);
  // The same page object still holds the text of page 198, so this also shows that a load clears
  // what was there.
  helpWindow::loadHelpPage(page, -1);
  EXPECT_EQ(page.length, 0);
}

TEST_F(HelpPageLoad, APageLongerThanItsTableKeepsItsFirstCharacters) {
  const std::string full(79, 'x');
  // The title mark takes 6 characters and 73 more make 79, as in the other entries. All 100
  // together give 7900 characters, and none after the first opens a new topic.
  setHelp(100, "_Long_" + std::string(73, 'x'));
  for (int n = 101; n <= 199; ++n) setHelp(n, full);
  HelpPage page;
  helpWindow::loadHelpPage(page, 100);
  EXPECT_EQ(page.length, helpWindow::pageCapacity);
  EXPECT_EQ(page.text[helpWindow::pageCapacity], '\0');
  helpWindow::wrapHelpText(page, 60);
  // The last line must end where the stored text ends, which shows that the line table did not run
  // out before the text.
  EXPECT_EQ(page.lines[page.lineCount - 1].end, helpWindow::pageCapacity);
}

}  // namespace
