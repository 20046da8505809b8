/*
 * Runs the language file loader on small made-up files and checks the table, the console output
 * and the exit code it leaves. load() puts the content on a fresh machine's drive, calls the
 * loader and turns a process exit into a result, so that good and faulty files are examined in the
 * same way. The last test sends the source tree's English file along the same path and checks that
 * the entries it lists are filled.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "sim/testMachine.h"
#include "support/testPaths.h"
#include "text/languageFile.h"
#include "text/textTable.h"

namespace {

// Either `returned` is true and exitCode keeps its -1, or the loader ended the process and
// exitCode holds the code it gave.
struct LoadOutcome {
  bool returned = false;  // loadLanguageFile came back: the file was read whole
  int exitCode = -1;
  std::string output;
};

// Loads `content` as default.lgn from the current directory of a fresh test
// machine; without content there is no such file.
LoadOutcome load(const std::optional<std::string>& content, text::TextTable& table) {
  // The machine must exist before the loader runs, since the loader is given only the table and
  // finds the file through the machine.
  sim::TestMachine machine;
  if (content) machine.writeFile("DEFAULT.LGN", *content);
  LoadOutcome outcome;
  try {
    text::loadLanguageFile(table);
    outcome.returned = true;
  } catch (const pc::ProcessExit& exit) {
    // The simulated exit arrives as an exception, so the test itself lives on and can still read
    // what was printed.
    outcome.exitCode = exit.code;
  }
  // Read here because the captured text goes with the machine at the end of this function.
  outcome.output = machine.stdoutText();
  return outcome;
}

// Messages are compared to the letter, so this has to match what the loader prints, spelling
// included.
const std::string missingEnd = "Unexpected end of file DEFAULT.LNG - (missing #END)";

TEST(LanguageFile, MissingFileEndsWithTheOpenMessage) {
  text::TextTable table;
  // No content means no file at all; an empty string would make an empty file, which fails with
  // the missing #END message instead.
  const LoadOutcome outcome = load(std::nullopt, table);
  EXPECT_FALSE(outcome.returned);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.output, "Initalisation Failure - Could not find file DEFAULT.LNG");
}

TEST(LanguageFile, FaultsEndTheProcessWithTheirMessage) {
  // Each length is one above a limit: 25 characters for MENU, 60 for QHLP and TEXT, and 79 for
  // what can be read between quotes at all.
  const std::string text26(26, 'm'), text61(61, 't'), text80(80, 'h');
  struct Case {
    std::string content;
    std::string message;
  };
  const Case cases[] = {
      {"", missingEnd},
      {"comment only", missingEnd},
      {"c\n#TEXT 001 \"a\"\n", missingEnd},
      {"c\n#TEXT 001 \"a\" trailing words", missingEnd},
      // Before the opening quote: end of file or a line feed anywhere.
      {"c\n#", "Missing \" in line 2"},
      {"c\n#TE", "Missing \" in line 2"},
      {"c\n\n#TEXT 00", "Missing \" in line 3"},
      {"c\n#TEXT 001\n#END\n", "Missing \" in line 2"},
      {"c\n#\n#END\n", "Missing \" in line 2"},
      {"c\n#TEXT 001 no quote\n#END\n", "Missing \" in line 2"},
      // Before the closing quote.
      {"c\n#TEXT 001 \"open", "Missing \" in line 2"},
      {"c\n\n\n#TEXT 001 \"open\n\"\n#END\n", "Missing \" in line 4"},
      {"c\n#HELP 001 \"" + text80 + "\"\n#END\n", "Line too long in line 2"},
      // Too long is found while reading, before the number and length checks.
      {"c\n#TEXT 999 \"" + text80 + "\"\n#END\n", "Line too long in line 2"},
      {"c\n#HELP 240 \"a\"\n#END\n", "HELP number too big in line 2"},
      {"c\n#MENU 060 \"a\"\n#END\n", "MENU number too big in line 2"},
      {"c\n#KEYS 060 \"a\"\n#END\n", "KEYS number too big in line 2"},
      {"c\n#QHLP 060 \"a\"\n#END\n", "QHLP number too big in line 2"},
      {"c\n#TEXT 500 \"a\"\n#END\n", "TEXT number too big in line 2"},
      {"c\n#TEXT 5A0 \"a\"\n#END\n", "TEXT number too big in line 2"},
      {"c\n#FLOW 030 \"a\"\n#END\n", "FLOW number too big in line 2"},
      {"c\n#ICON 160 \"a\"\n#END\n", "ICON number too big in line 2"},
      // The number is checked before the length.
      {"c\n#MENU 099 \"" + text26 + "\"\n#END\n", "MENU number too big in line 2"},
      {"c\n#MENU 001 \"" + text26 + "\"\n#END\n", "MENU text > 25 chars in line 2"},
      {"c\n#KEYS 001 \"ab\"\n#END\n", "KEYS text > 1 chars in line 2"},
      {"c\n#QHLP 001 \"" + text61 + "\"\n#END\n", "QHLP text > 60 chars in line 2"},
      {"c\n#TEXT 001 \"" + text61 + "\"\n#END\n", "TEXT text > 60 chars in line 2"},
      {"c\n#FLOW 001 \"ab\"\n#END\n", "FLOW text > 1 chars in line 2"},
      {"c\n#ICON 001 \"" + std::string(25, 'i') + "\"\n#END\n", "ICON text > 24 chars in line 2"},
      {"c\n#TEXT 001 \"a\"\n\n#XTRA 001 \"a\"\n#END\n", "Unknown IDENTIFIER in line 4"},
      {"c\n#text 001 \"a\"\n#END\n", "Unknown IDENTIFIER in line 2"},
      {"c\n#XTRA 001\n#END\n", "Missing \" in line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("file: " + c.content);
    // A new table for each row, so that nothing loaded by one case can show up in the next.
    text::TextTable table;
    const LoadOutcome outcome = load(c.content, table);
    EXPECT_FALSE(outcome.returned);
    EXPECT_EQ(outcome.exitCode, 1);
    // The whole output is compared: the loader must print this message and nothing else, not even
    // a line feed.
    EXPECT_EQ(outcome.output, c.message);
  }
}

TEST(LanguageFile, FirstLineIsNeverAnEntry) {
  text::TextTable table;
  const LoadOutcome outcome = load("#TEXT 001 \"first\"\n#END\n", table);
  EXPECT_TRUE(outcome.returned);
  // The entry is well formed but stands in the first line, so it is skipped; an entry that was
  // never set reads as an empty string, not as null.
  EXPECT_STREQ(table.get(text::Category::text, 1), "");
}

TEST(LanguageFile, EntriesAreStoredByCategoryAndNumber) {
  // The longest texts that MENU and HELP accept; one character more is a fault.
  const std::string menu25(25, 'm'), help79(79, 'h');
  text::TextTable table;
  // Besides plain entries the content holds what must do no harm: blank lines, a repeated number,
  // words and a lone quote after the closing quote, and a mark in mid-line. The last line has no
  // closing quote and would end the process if the loader read past #END.
  const LoadOutcome outcome = load(
      "comment\n"
      "#TEXT 003 \"first\"\n"
      "\n\n"
      "#TEXT 003 \"second\"\n"
      "#TEXT 0A0 \"hundred\"\n"
      "#MENU 059 \"" +
          menu25 +
          "\"\n"
          "#HELP 239 \"" +
          help79 +
          "\" trailing words are ignored \"x\n"
          "lines without the mark are ignored: #TEXT 004 \"no\"\n"
          "#KEYS 008 \"x\"\n"
          "#FLOW 002 \"\"\n"
          "#QHLP 007 anything before the quote \"quick help\"\n"
          "#ICON 159 \"icon row\"\n"
          "#END of the file; what follows is not read\n"
          "#TEXT 005 \"unread\n",
      table);
  ASSERT_TRUE(outcome.returned) << outcome.output;
  EXPECT_EQ(outcome.output, "");
  // Of two entries with the same number the later one wins.
  EXPECT_STREQ(table.get(text::Category::text, 3), "second");
  // Written as 0A0: the A is ten in the tens place, so 0 + 10 * 10 + 0 = 100.
  EXPECT_STREQ(table.get(text::Category::text, 100), "hundred");
  EXPECT_EQ(table.get(text::Category::menu, 59), menu25);
  EXPECT_EQ(table.get(text::Category::help, 239), help79);
  EXPECT_STREQ(table.get(text::Category::text, 4), "");
  EXPECT_STREQ(table.get(text::Category::text, 5), "");
  EXPECT_EQ(table.character(text::Category::keys, 8), 'x');
  // An empty text gives character 0, so FLOW 002, set to nothing, cannot be told from FLOW 003,
  // never set.
  EXPECT_EQ(table.character(text::Category::flow, 2), 0);
  EXPECT_EQ(table.character(text::Category::flow, 3), 0);
  EXPECT_STREQ(table.get(text::Category::qhlp, 7), "quick help");
  EXPECT_STREQ(table.get(text::Category::icon, 159), "icon row");
}

TEST(LanguageFile, NumberEntrySetsTheLanguageNumber) {
  struct Case {
    std::string entries;
    std::uint16_t expected;
  };
  // The value comes from the quoted text, not from the entry's number, and a lone N is enough as
  // identifier. It is decimal even with a leading zero and is kept in 16 bits, so 99999 becomes
  // 34463; 1A gives 10 + 10 = 20. A text of six characters or none leaves the earlier value in
  // place.
  const Case cases[] = {
      {"#NUMB 000 \"123\"\n", 123},
      {"#NUMB 000 \"049\"\n", 49},
      {"#N    999 \"7\"\n", 7},
      {"#NUMB 000 \"99999\"\n", 99999 % 65536},
      {"#NUMB 000 \"1A\"\n", 20},
      {"#NUMB 000 \"123\"\n#NUMB 000 \"123456\"\n", 123},
      {"#NUMB 000 \"123\"\n#NUMB 000 \"\"\n", 123},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("entries: " + c.entries);
    text::TextTable table;
    const LoadOutcome outcome = load("comment\n" + c.entries + "#END\n", table);
    ASSERT_TRUE(outcome.returned) << outcome.output;
    EXPECT_EQ(table.languageNumber, c.expected);
  }
}

// Returns an empty string when the file cannot be opened, so callers have to check for that.
// Binary mode passes line ends on unchanged.
std::string readSourceFile(const std::string& path) {
  std::ifstream in(sourceDir() + "/" + path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(LanguageFile, EnglishFileDefinesTheProgramsTexts) {
  const std::string english = readSourceFile("lang/english.lgn");
  // Stops here if the file was not found; otherwise the loader would report a missing #END and
  // hide the real cause.
  ASSERT_FALSE(english.empty());
  text::TextTable table;
  const LoadOutcome outcome = load(english, table);
  ASSERT_TRUE(outcome.returned) << outcome.output;
  EXPECT_NE(table.languageNumber, 0);

  const int texts[] = {0,   17,  47,  48,  53,  117, 118, 120, 121, 122, 123, 124, 125, 126, 127,
                       128, 234, 236, 238, 239, 240, 243, 244, 245, 246, 300, 301, 302, 303, 304};
  for (int n : texts) EXPECT_STRNE(table.get(text::Category::text, n), "") << "TEXT " << n;
  EXPECT_STRNE(table.get(text::Category::menu, 8), "");
  EXPECT_NE(table.character(text::Category::keys, 8), 0);
  for (int n = 0; n <= 8; ++n) EXPECT_NE(table.character(text::Category::flow, n), 0) << "FLOW " << n;

  // The command-line words are compared with arguments in capital letters,
  // and the usage text names each of them.
  std::string usage;
  // The line feed between entries keeps a word from being found across the end of one and the
  // start of the next. Entries that are not set add only an empty line.
  for (int n = 220; n <= 239; ++n) usage += std::string(table.get(text::Category::help, n)) + "\n";
  EXPECT_STRNE(table.get(text::Category::help, 220), "");
  for (int n : {47, 48, 53}) {
    const std::string word = table.get(text::Category::text, n);
    // Only a to z are refused, so digits and punctuation in a word are allowed.
    for (char c : word) EXPECT_FALSE(c >= 'a' && c <= 'z') << "TEXT " << n << ": " << word;
    EXPECT_NE(usage.find(word), std::string::npos) << "TEXT " << n << ": " << word;
  }
}

}  // namespace
