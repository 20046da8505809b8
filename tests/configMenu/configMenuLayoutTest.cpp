/*
 * Checks which entries the exchange menu gets, in what order, with which hot letters and which of
 * them start enabled. The texts decide the layout: an empty MENU text drops its entry, and the
 * FLOW flags decide about the model entry. Most tests let start() build the menu, while the one
 * for shortened menus rebuilds the menu table itself for each case. Results are compared with
 * fullMenu or with lists derived from it.
 */
#include <cctype>
#include <string>
#include <vector>

#include "configMenuRig.h"

namespace configMenu::test {
namespace {

using Entries = std::vector<std::string>;

// The complete pull-down in order, as pullDown() reports it: 18 entries and 6 separators.
const Entries fullMenu = {
    "Exchange model...",
    "Trunk card variant...",
    "-",
    "Exchange information",
    "Special line on/off...",
    "Choose special line...",
    "-",
    "Login...",
    "Change password...",
    "-",
    "Operating mode...",
    "Digit string A...",
    "Digit string B...",
    "Target line/groups...",
    "Target or groups...",
    "Line numbers A and B...",
    "-",
    "Number slots...",
    "Masks with numbers...",
    "Slot masks...",
    "-",
    "Line settings...",
    "-",
    "Factory reset...",
};

TEST_F(ConfigMenuTest, MenuHoldsEveryEntryBetweenItsSeparatorsAndOnlyInfoPasswordAndLoginStartEnabled) {
  withPassword("secret");
  start();
  EXPECT_EQ(pullDown(), fullMenu);
  const ConfigMenu& m = configMenu;
  for (int id : {m.exchangeInfoEntry, m.passwordEntry, m.loginEntry}) EXPECT_TRUE(enabled(id)) << id;
  // Load and save belong to the file title, not to this menu, but they too wait for the login.
  for (int id : {m.modelEntry, m.variantEntry, m.specialFlagEntry, m.specialLineEntry, m.modeEntry,
                 m.digitsAEntry, m.digitsBEntry, m.targetEntry, m.targetChoiceEntry, m.lineNumbersEntry,
                 m.numberSlotsEntry, m.slotNumberMasksEntry, m.slotMasksEntry, m.lineSettingsEntry,
                 m.factoryResetEntry, m.fileLoadEntry, m.fileSaveEntry}) {
    EXPECT_FALSE(enabled(id)) << id;
  }
  EXPECT_FALSE(m.loggedIn);
}

TEST_F(ConfigMenuTest, EveryEntryHasItsOwnHotLetter) {
  start();
  std::string letters;
  const ui::MenuItem* table = ui::menuTable();
  // Titles and commands are chained by table index, and a negative index ends a chain.
  for (int t = menus.firstTitle; t >= 0; t = table[t].nextTitle) {
    if (table[t].id != configMenu.titleId) continue;
    for (int e = table[t].firstCommand; e >= 0; e = table[e].nextCommand) {
      if (table[e].isSeparator()) continue;
      // Letters are compared in upper case, so 'l' and 'L' would count as a repeat.
      const char letter = static_cast<char>(std::toupper(table[e].hotLetter));
      EXPECT_NE(letter, 0) << table[e].text;
      EXPECT_EQ(letters.find(letter), std::string::npos) << table[e].text << " repeats " << letter;
      letters += letter;
    }
  }
  // The 24 rows of fullMenu less its 6 separators. The count also fails the test if the walk never
  // found the menu's title.
  EXPECT_EQ(letters.size(), 18u);
}

// Entries whose texts are empty are left out, and a separator stands only
// where an entry came since the previous one.
TEST_F(ConfigMenuTest, MissingTextsAndModelFlagsLeaveEntriesOut) {
  struct Case {
    const char* what;
    std::vector<int> emptyMenus;
    std::vector<int> flagsSet;  // of FLOW 0 to 9; others cleared
    Entries expected;
  };
  const std::vector<int> allModels = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  // std::erase removes every equal string, so "-" cannot be taken out singly this way. A case that
  // loses a separator along with its group needs its list written out or cut from fullMenu.
  auto without = [](Entries entries, std::vector<std::string> gone) {
    for (const std::string& g : gone) std::erase(entries, g);
    return entries;
  };
  // The model entry needs at least two set flags: {1} and {} drop it, {0, 9} keeps it. Without
  // MENU 28 to 30 their whole group is gone, so one separator instead of two stands before "Line
  // settings...". Without MENU 17 and 18 the first three rows go, the separator included.
  const Case cases[] = {
      {"no MENU 28", {28}, allModels, without(fullMenu, {"Number slots..."})},
      {"no MENU 28 to 30",
       {28, 29, 30},
       allModels,
       {"Exchange model...",
        "Trunk card variant...",
        "-",
        "Exchange information",
        "Special line on/off...",
        "Choose special line...",
        "-",
        "Login...",
        "Change password...",
        "-",
        "Operating mode...",
        "Digit string A...",
        "Digit string B...",
        "Target line/groups...",
        "Target or groups...",
        "Line numbers A and B...",
        "-",
        "Line settings...",
        "-",
        "Factory reset..."}},
      {"no MENU 17 and 18: no separator at the top",
       {17, 18},
       allModels,
       Entries(fullMenu.begin() + 3, fullMenu.end())},
      {"one model flag", {}, {1}, without(fullMenu, {"Exchange model..."})},
      {"no model flag", {}, {}, without(fullMenu, {"Exchange model..."})},
      {"two model flags", {}, {0, 9}, fullMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds a menu of its own on a fresh table.
    for (int n : c.emptyMenus) texts.set(text::Category::menu, n, "");
    // All ten flags are cleared first, so that only those the case names are set.
    for (int n = 0; n <= 9; ++n) texts.set(text::Category::flow, n, "");
    for (int n : c.flagsSet) texts.set(text::Category::flow, n, "1");
    ui::freeMenuTable();
    // The chain of titles starts from an index into the table just freed, so it has to be emptied
    // along with it.
    menus.firstTitle = -1;
    menus.titleCount = 0;
    ASSERT_EQ(ui::allocMenuTable(), 1);
    ui::MenuItemSpec title;
    title.text = "File";
    title.quickHelp = "";
    ui::addMenuEntry(title);
    buildConfigurationMenu();
    EXPECT_EQ(pullDown(), c.expected);
    // Brings back the texts this case emptied; otherwise the next case would lack them too.
    loadEnglish(texts);
  }
}

TEST_F(ConfigMenuTest, AModelFlagOfZeroCountsAsClear) {
  // FLOW 0 and 1 are set, 2 to 9 hold "0". Clearing FLOW 1 below leaves a single set flag, too few
  // for the model entry, whose id is then -1.
  for (int n = 0; n <= 9; ++n) texts.set(text::Category::flow, n, n < 2 ? "1" : "0");
  EXPECT_TRUE(flowFlagSet(0));
  EXPECT_FALSE(flowFlagSet(2));
  texts.set(text::Category::flow, 1, "0");
  start();
  EXPECT_EQ(configMenu.modelEntry, -1);
}

}  // namespace
}  // namespace configMenu::test
