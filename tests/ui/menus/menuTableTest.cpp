/*
 * Builds menus through addMenuEntry and then reads the table's slots directly to check chains,
 * ids, setters and hot keys. Ids and slots are different numbers: links such as nextCommand hold
 * slots while parentId holds an id, so an id goes through slotOfId before it indexes the table.
 * The tests that add entries first make a MenuScreen, whose toolkit supplies the current Menus and
 * table the free functions work on.
 */
#include <gtest/gtest.h>

#include <string>

#include "menuRig.h"

namespace ui {
namespace {

using menuTest::MenuScreen;

// Only the text is set, so the tests rely on the spec's default flags and parent describing a
// title.
MenuItemSpec title(const char* text) {
  MenuItemSpec spec;
  spec.text = text;
  return spec;
}

// The parent is the title's id, not its slot. The cast keeps 16 bits, so a -1 from a refused title
// would arrive as 65535.
MenuItemSpec command(int parent, const char* text) {
  MenuItemSpec spec;
  spec.flags = menuFlag::command | menuFlag::enabled;
  spec.parentId = static_cast<std::uint16_t>(parent);
  spec.text = text;
  return spec;
}

// The texts of a title's entries in chain order, and of the titles in bar order.
std::string entryTexts(int titleSlot) {
  std::string texts;
  // A negative link ends the chain. titleSlot indexes the table unchecked, so it has to be a slot
  // in use.
  for (int e = menuTable()[titleSlot].firstCommand; e >= 0; e = menuTable()[e].nextCommand) {
    texts += std::string(texts.empty() ? "" : ",") + menuTable()[e].text;
  }
  return texts;
}

std::string titleTexts() {
  std::string texts;
  for (int t = Menus::current().firstTitle; t >= 0; t = menuTable()[t].nextTitle) {
    texts += std::string(texts.empty() ? "" : ",") + menuTable()[t].text;
  }
  return texts;
}

int slotOfId(int id, bool isCommand) {
  for (int i = 0; i < menuTableSize; ++i) {
    const MenuItem& m = menuTable()[i];
    // The kind is compared as well as the id, so asking for a title's id as a command gives -1.
    // The inUse test keeps values left in a free slot from matching.
    if (m.inUse() && m.isCommand() == isCommand && m.id == id) return i;
  }
  return -1;
}

TEST(MenuTable, AllocationNeedsMoreFreeMemoryThanTheTable) {
  for (const bool roomy : {true, false}) {
    SCOPED_TRACE(roomy ? "roomy" : "short");
    sim::TestMachine machine;
    // The short case frees exactly the table's size, which must still be refused: the memory has
    // to exceed the table, not just equal it.
    machine.machine().dos().setFreeMemory(roomy ? 400000 : sizeof(MenuItem) * menuTableSize);
    Menus menus;
    EXPECT_EQ(allocMenuTable(), roomy ? 1 : 0);
    EXPECT_EQ(menuTable() != nullptr, roomy);
  }
}

TEST(MenuTable, EntriesChainInCreationOrderAndShareOneIdCounter) {
  MenuScreen s;
  const int file = addMenuEntry(title("File"));
  const int edit = addMenuEntry(title("Edit"));
  const int open = addMenuEntry(command(file, "Open"));
  // Cut is added between Open and Save, so File's chain has to skip over id 3 and link 2 to 4.
  const int cut = addMenuEntry(command(edit, "Cut"));
  const int save = addMenuEntry(command(file, "Save"));
  EXPECT_EQ(file, 0);
  EXPECT_EQ(edit, 1);
  EXPECT_EQ(open, 2);
  EXPECT_EQ(cut, 3);
  EXPECT_EQ(save, 4);
  EXPECT_EQ(titleTexts(), "File,Edit");
  const int fileSlot = slotOfId(file, false);
  EXPECT_EQ(entryTexts(fileSlot), "Open,Save");
  EXPECT_EQ(entryTexts(slotOfId(edit, false)), "Cut");
  const MenuItem& f = menuTable()[fileSlot];
  EXPECT_EQ(f.commandCount, 2);
  EXPECT_EQ(f.position, 0);
  EXPECT_EQ(menuTable()[slotOfId(edit, false)].position, 1);
  // Positions count within one title's chain: Save has id 4 but is File's second entry, hence 1.
  EXPECT_EQ(menuTable()[slotOfId(save, true)].position, 1);
  EXPECT_EQ(menuTable()[slotOfId(save, true)].parentId, file);
  EXPECT_EQ(f.hotKey, 33) << "Alt+F";
  EXPECT_EQ(f.lastCommand, -1);
  EXPECT_EQ(s.menus.titleCount, 2);
}

TEST(MenuTable, RefusedEntriesLeaveTheChainsAlone) {
  MenuScreen s;
  EXPECT_EQ(addMenuEntry(command(0, "Orphan")), -1) << "no title yet";
  const int file = addMenuEntry(title("File"));
  EXPECT_EQ(addMenuEntry(command(file + 7, "Orphan")), -1) << "unknown parent";
  // File already holds one slot, so menuTableSize - 1 commands fill the table. The assertion stops
  // at the first refusal because the checks below need it full.
  for (int i = 1; i < menuTableSize; ++i) ASSERT_GE(addMenuEntry(command(file, "x")), 0) << i;
  const std::string before = entryTexts(slotOfId(file, false));
  EXPECT_EQ(addMenuEntry(command(file, "Late")), -1);
  EXPECT_EQ(addMenuEntry(title("Late")), -1);
  EXPECT_EQ(entryTexts(slotOfId(file, false)), before);
  EXPECT_EQ(titleTexts(), "File");
  // One title and menuTableSize - 1 commands were accepted; the four refused calls, two before the
  // table filled and two after, must not have moved the counter.
  EXPECT_EQ(s.menus.idCounter, menuTableSize) << "a refusal takes no id";
}

TEST(MenuTable, SettersFindOnlyCommandEntries) {
  MenuScreen s;
  const int file = addMenuEntry(title("File"));
  const int open = addMenuEntry(command(file, "Open"));
  // The reference points into the table, so each setter's effect shows through it without another
  // lookup.
  MenuItem& entry = menuTable()[slotOfId(open, true)];

  EXPECT_EQ(setMenuEntryEnabled(open, 0), 0);
  EXPECT_FALSE(entry.enabled());
  EXPECT_EQ(setMenuEntryEnabled(open, 1), 0);
  EXPECT_TRUE(entry.enabled());
  EXPECT_EQ(setMenuEntryText(open, "Opening"), 0);
  EXPECT_STREQ(entry.text, "Opening");
  EXPECT_EQ(entry.width, pc::textwidth("Opening")) << "laid out again";

  EXPECT_EQ(setMenuEntryEnabled(file, 0), -1) << "a title";
  EXPECT_EQ(setMenuEntryText(file, "Other"), -1) << "a title";
  EXPECT_EQ(setMenuEntryEnabled(99, 1), -1);
  EXPECT_EQ(setMenuEntryText(99, "x"), -1);
  EXPECT_STREQ(menuTable()[slotOfId(file, false)].text, "File");
}

TEST(MenuTable, HotKeyIsAltWithTheFirstCapitalLetter) {
  struct Case {
    const char* text;
    int hotKey;
  };
  const Case cases[] = {
      {"File", 33},
      {"eXit", 45},
      {"a Zone", 44},
      {"lower only", 0},
      {"", 0},
      {"\x8E"
       "nderung Q",
       16} /* accented capitals do not count */,
      {"12 Alpha", 30},
      {"QWERTYUIOP", 16},
      {"M", 50},
      {"V", 47},
  };
  for (const Case& c : cases) EXPECT_EQ(hotKeyForText(c.text), c.hotKey) << '"' << c.text << '"';
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // These are keyboard scan codes in alphabetical order; they rise along the key rows instead, Q
  // to P being 16 to 25, A to L 30 to 38 and Z to M 44 to 50.
  const int codes[] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  for (int i = 0; i < 26; ++i) {
    const char text[2] = {alphabet[i], '\0'};
    EXPECT_EQ(hotKeyForText(text), codes[i]) << text;
  }
}

}  // namespace
}  // namespace ui
