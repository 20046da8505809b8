/*
 * Checks the file selector at two levels: buildFileList, which fills the shared list box from a
 * path pattern and a filter, and chooseFile, which lets the user walk through that list. Choosing
 * a directory or a drive refills the list within the same call; choosing a file or pressing Escape
 * ends it. runSelector() then opens the selector again, so one test can go through several calls,
 * whose answers gather in paths.
 */
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "listBoxTestFixture.h"
#include "sim/tempDirectory.h"
#include "ui/dialogs/fileSelector.h"

namespace ui::dialogTest {
namespace {

using Names = std::vector<std::string>;

const Names driveEntries = {"[A:]", "[B:]", "[C:]", "[D:]", "[E:]", "[F:]"};

Names operator+(Names a, const Names& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Drive C: holds files with and without extensions and a directory tree;
// drive D: is a second host directory.
class FileSelectorTest : public ListTest {
 protected:
  FileSelectorTest() {
    sim::TestMachine& m = machine();
    for (const char* file : {"A.IC", "B.TXT", "README", "SETTINGS.IC", "WORK\\C.IC", "WORK\\D.TXT"}) {
      // Comes before the write because the file needs its directory. It runs for both files in
      // WORK, so making a directory that exists must do no harm.
      if (std::string(file).find('\\') != std::string::npos) m.makeDirectory("WORK");
      m.writeFile(file, "x");
    }
    m.makeDirectory("WORK\\SUB");
    std::filesystem::create_directory(driveD.path() / "OLD");
    std::ofstream(driveD.path() / "X.IC") << "x";
    std::ofstream(driveD.path() / "OLD" / "Y.TXT") << "y";
    m.machine().dos().mapDrive('D', driveD.path());
  }

  // Runs the file selector again and again, keeping each answer.
  sim::Driver& runSelector(const char* filter) {
    return run(
        [this, filter] {
          const char* path = chooseFile("Open", filter);
          paths.emplace_back(path ? path : "(none)");
          return path ? 1 : 0;
        },
        true);
  }

  Names items() const { return Names(listBox.items, listBox.items + listBox.count); }

  // Chooses the item with this text as a user would: the down key to it,
  // then Enter.
  void choose(const std::string& item) {
    const Names shown = items();
    const auto at = std::find(shown.begin(), shown.end(), item);
    ASSERT_NE(at, shown.end()) << "no item " << item;
    // Moves down only: an item above the selection gets no key presses, and Enter would take the
    // selected one instead. This works because a new list starts at selection 0; from there
    // "\WORK", the eleventh item at the root, takes ten presses.
    for (int i = listBox.selection; i < at - shown.begin(); ++i) driver().extendedKey(downKey);
    driver().key(13);
  }

  sim::TempDirectory driveD;
  Names paths;
};

TEST_F(FileSelectorTest, BuildsDrivesDirectoriesAndPaddedNames) {
  struct Case {
    const char* pattern;
    const char* filter;
    Names expected;
  };
  // Names are padded to eight characters before the extension, so A becomes "A" and seven spaces,
  // then ".IC". The filter must match the whole extension and its case: ".TX" does not find B.TXT,
  // nor ".ic" C.IC. It leaves directories alone. Drives are listed at a root only, all six even
  // where none is mapped, and files and directories share one order by name, so "\OLD" stands
  // before X.IC.
  const Case cases[] = {
      {"C:\\*.*", ".*",
       driveEntries + Names{"A       .IC", "B       .TXT", "README  ", "SETTINGS.IC", "\\WORK"}},
      {"C:\\*.*", ".IC", driveEntries + Names{"A       .IC", "SETTINGS.IC", "\\WORK"}},
      {"C:\\*.*", ".TX", driveEntries + Names{"\\WORK"}},
      {"C:\\WORK\\*.*", ".*", {"\\..", "C       .IC", "D       .TXT", "\\SUB"}},
      {"C:\\WORK\\*.*", ".ic", {"\\..", "\\SUB"}},
      {"C:\\WORK\\SUB\\*.*", ".*", {"\\.."}},
      {"B:\\*.*", ".*", driveEntries},
      {"D:\\*.*", ".*", driveEntries + Names{"\\OLD", "X       .IC"}},
      {"C:\\NOWHERE\\*.*", ".*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.filter);
    const int count = buildFileList(c.pattern, c.filter);
    // items() goes by the list box's own count, so the returned one is stored there first.
    listBox.count = static_cast<std::uint16_t>(count);
    EXPECT_EQ(items(), c.expected);
  }
}

TEST_F(FileSelectorTest, AFullDirectoryFillsTheTableAndNoMore) {
  machine().makeDirectory("MANY");
  // Ninety files and "\.." make 91 entries, so the limit is put to the test only while
  // listCapacity is below 91.
  for (int i = 0; i < 90; ++i) machine().writeFile("MANY\\F" + std::to_string(i) + ".IC", "x");
  const int count = buildFileList("C:\\MANY\\*.*", ".*");
  EXPECT_EQ(count, listCapacity);
  EXPECT_STREQ(listBox.items[0], "\\..");
}

TEST_F(FileSelectorTest, WalksThroughDirectoriesAndDrives) {
  runSelector(".*");
  EXPECT_EQ(listBox.rows, 8);
  EXPECT_TRUE(listBox.arrows) << "the file selector always has arrows";
  EXPECT_EQ(listBox.list.x2 - listBox.list.x1, 13 * 8 + 10);
  EXPECT_EQ(items(),
            (driveEntries + Names{"A       .IC", "B       .TXT", "README  ", "SETTINGS.IC", "\\WORK"}));

  choose("\\WORK");
  EXPECT_EQ(items(), (Names{"\\..", "C       .IC", "D       .TXT", "\\SUB"}));
  EXPECT_EQ(listBox.selection, 0);
  EXPECT_EQ(listBox.top, 0);
  EXPECT_TRUE(page().showsText("\\SUB", 0)) << "the rows are redrawn";
  choose("\\SUB");
  EXPECT_EQ(items(), (Names{"\\.."}));
  choose("\\..");
  EXPECT_EQ(items(), (Names{"\\..", "C       .IC", "D       .TXT", "\\SUB"})) << "back in C:\\WORK";
  choose("\\..");
  EXPECT_EQ(items().size(), 11u) << "back at the root of C:";

  choose("[B:]");
  EXPECT_EQ(items(), driveEntries) << "a missing drive shows only the drives";
  choose("[D:]");
  EXPECT_EQ(items(), (driveEntries + Names{"\\OLD", "X       .IC"}));
  choose("\\OLD");
  EXPECT_EQ(items(), (Names{"\\..", "Y       .TXT"}));
  choose("Y       .TXT");
  // One answer after all these choices shows that only the file ended the call. The padding is
  // gone from the path.
  ASSERT_EQ(paths, Names{"D:\\OLD\\Y.TXT"});
  EXPECT_EQ(machine().machine().dos().currentDirectory(), "C:\\") << "the current directory stays";

  // The next call starts again in the current directory.
  choose("README  ");
  choose("[D:]");
  choose("X       .IC");
  // This reaches the fourth call: the second gave README and the third X.IC, so Escape adds
  // "(none)".
  driver().key(27);
  EXPECT_EQ(paths, (Names{"D:\\OLD\\Y.TXT", "C:\\README", "D:\\X.IC", "(none)"}));
}

TEST_F(FileSelectorTest, StartsInTheCurrentDirectoryAndFiltersFiles) {
  // The directory is changed before the selector opens, since each call reads its starting place
  // then.
  ASSERT_EQ(machine().machine().dos().changeDirectory("\\WORK"), 0);
  runSelector(".IC");
  EXPECT_EQ(items(), (Names{"\\..", "C       .IC", "\\SUB"})) << "no drives below the root";
  choose("C       .IC");
  // The second call is open by now and has started in C:\WORK again, which is why "\.." is there
  // to choose.
  choose("\\..");
  EXPECT_EQ(items(), (driveEntries + Names{"A       .IC", "SETTINGS.IC", "\\WORK"}));
  choose("SETTINGS.IC");
  EXPECT_EQ(paths, (Names{"C:\\WORK\\C.IC", "C:\\SETTINGS.IC"}));
}

TEST_F(FileSelectorTest, ADoubleClickEntersADirectory) {
  sim::Driver& d = runSelector(".*");
  pauseBetweenPresses();
  // Three rows down, "\WORK" (the eleventh item) is on the last row.
  for (int i = 0; i < 3; ++i) d.extendedKey(pageDownKey);
  // Eleven items on eight rows leave 3 as the furthest top, so row 7 shows item 3 + 7 = 10,
  // counted from 0.
  ASSERT_EQ(listBox.top, 3);
  d.doubleClick(rowX(), rowY(7));
  EXPECT_EQ(items(), (Names{"\\..", "C       .IC", "D       .TXT", "\\SUB"}));
  EXPECT_TRUE(paths.empty());
}

}  // namespace
}  // namespace ui::dialogTest
