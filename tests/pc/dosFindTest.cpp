/*
 * Checks the DOS file search over a host directory tree. The first tests take the two building
 * blocks alone: turning host names into 8.3 names and matching them against padded patterns. The
 * later ones run findFirst and findNext on a mapped drive and compare names, order, attributes,
 * sizes and packed times. The position of a search travels in its FindBlock, so the same block
 * must be handed from findFirst to each findNext. The tree is rebuilt for each of these tests and
 * holds names that do not fit, links, and hidden and read-only entries.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>

#include "pc/dosNames.h"
#include "pc/dosServices.h"
#include "sim/tempDirectory.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

// A fresh directory for one test, removed with everything in it afterwards.
struct TempDir {
  // The directory must come before path, which is initialised from it.
  sim::TempDirectory directory;
  fs::path path = directory.path();
};

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the caller looks at its size or sets its time. An existing file is replaced.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A name is upper-cased, or refused if it does not fit; nothing is shortened. A leading dot counts
// as part of the eight-character base: .RC.IC passes although it has two dots, while .abcdefgh has
// nine characters before any extension and fails.
TEST(DosNamesTest, HostNamesThatFitEightThree) {
  const std::pair<const char*, const char*> cases[] = {
      {"readme", "README"},
      {"a.ic", "A.IC"},
      {"Abcdefgh.Txt", "ABCDEFGH.TXT"},
      {"x_1-$~!.#@", "X_1-$~!.#@"},
      {".hidden", ".HIDDEN"},
      {".rc.ic", ".RC.IC"},
      {"abcdefghi.txt", nullptr},
      {".abcdefgh", nullptr},
      {"abc.text", nullptr},
      {"two.dots.ic", nullptr},
      {"has space.ic", nullptr},
      {"trailing.", nullptr},
      {".", nullptr},
      {"x+y.ic", nullptr},
      {"caf\xC3\xA9.ic", nullptr},
      {"", nullptr},
  };
  for (const auto& [host, dos] : cases) {
    EXPECT_EQ(eightThreeName(host).value_or("none"), dos ? dos : "none") << host;
  }
}

// Names and patterns are compared as 8 + 3 positions padded with blanks. A '?' also accepts a
// blank, so REP?.IC finds REP.IC, but R?P.IC misses RP.IC because its third position is blank. A
// '*' fills the rest of its field, so the B in A*B.IC is lost and AXY.IC matches. A pattern
// without an extension asks for a blank one.
TEST(DosNamesTest, PatternsMatchAsDosMatchesThem) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "README", true},      {"*.*", "A.IC", true},
      {"*.*", ".", true},           {"*.*", "..", true},
      {"*.", "README", true},       {"*.", "A.IC", false},
      {"*.", "..", true},           {"*", "README", true},
      {"*", "A.IC", false},         {"*.IC", "A.IC", true},
      {"*.ic", "A.IC", true},       {"*.IC", "A.I", false},
      {"*.IC", ".", false},         {"*.I*", "A.IC", true},
      {"*.I*", "A", false},         {"REP?.IC", "REP.IC", true},
      {"REP?.IC", "REP1.IC", true}, {"REP?.IC", "REP12.IC", false},
      {"R?P.IC", "RP.IC", false},   {"R?P.IC", "REP.IC", true},
      {"A*B.IC", "AXY.IC", true},   {"?", ".", true},
      {"?", "..", false},           {"LONGNAME1.IC", "LONGNAME.IC", true},
      {"*.*", ".HIDDEN", true},     {"A.IC", "B.IC", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fcbMatches(fcbPattern(c.pattern), fcbName(c.name)), c.matches) << c.pattern << " on " << c.name;
  }
}

// Drive C: with C:\WORK current, holding files and directories of every kind
// the search must tell apart.
class DosFindTest : public testing::Test {
 protected:
  // Four of the names cannot be written in 8.3 form and must never be reported. The link out leads
  // off the drive and has to stay hidden, while in leads to a directory on the drive and counts as
  // one. The drive has to be mapped before the directory can be changed.
  void SetUp() override {
    const fs::path work = root() / "c/work";
    fs::create_directories(work / "sub");
    fs::create_directories(root() / "c/.config");
    fs::create_directories(root() / "outside");
    for (const char* name : {"a.ic", "B.IC", "readme", "rep1.ic", "rep.ic", "longfilename.ic", "two.dots.ic",
                             "has space.ic", "abc.text", ".hidden"}) {
      writeFile(work / name, "x");
    }
    writeFile(work / "ro.ic", "12345");
    fs::permissions(work / "ro.ic", fs::perms::owner_read);
    fs::create_directory_symlink(root() / "outside", work / "out");
    fs::create_directory_symlink(work / "sub", work / "in");
    fs::create_directory(work / "Dir.Ext");
    writeFile(root() / "c/top.ic", "");
    dos.mapDrive('C', root() / "c");
    dos.changeDirectory("\\WORK");
  }
  const fs::path& root() const { return temp.path; }

  // Every name a search reports, in its order, separated by blanks.
  std::string search(const char* pattern, std::uint8_t attributes) {
    // A search that fails at once gives the same empty text as one that finds nothing, so a bad
    // path and an empty result look alike here.
    std::string names;
    FindBlock block;
    for (int found = dos.findFirst(pattern, block, attributes); found == 0; found = dos.findNext(block)) {
      if (!names.empty()) names += ' ';
      names += block.name;
    }
    return names;
  }

  TempDir temp;
  Dos dos;
};

TEST_F(DosFindTest, ReportsTheEntriesDosWould) {
  struct Case {
    const char* pattern;
    std::uint8_t attributes;
    const char* names;
  };
  // Attributes widen a search: plain files come back even with 0, including the read-only RO.IC,
  // while directories need FA_DIREC and dot names need FA_HIDDEN. The directory .CONFIG needs
  // both. The root has no "." or "..", and a pattern ending in a backslash names nothing to find.
  const Case cases[] = {
      {"*.*", FA_DIREC | FA_ARCH, ". .. A.IC B.IC DIR.EXT IN README REP.IC REP1.IC RO.IC SUB"},
      {"*.*", 0, "A.IC B.IC README REP.IC REP1.IC RO.IC"},
      {"*.*", FA_HIDDEN, ".HIDDEN A.IC B.IC README REP.IC REP1.IC RO.IC"},
      {"*.", FA_DIREC, ". .. IN README SUB"},
      {"*", 0, "README"},
      {"*.IC", FA_DIREC, "A.IC B.IC REP.IC REP1.IC RO.IC"},
      {"rep?.ic", 0, "REP.IC REP1.IC"},
      {"a.ic", 0, "A.IC"},
      {"C:\\WORK\\SUB\\*.*", FA_DIREC, ". .."},
      {"SUB\\*.*", 0, ""},
      {"\\*.*", FA_DIREC, "TOP.IC WORK"},
      {"C:..\\*.*", FA_DIREC | FA_HIDDEN, ".CONFIG TOP.IC WORK"},
      {"/work/in/*.*", FA_DIREC, ". .."},
      {"OUT\\*.*", FA_DIREC, ""},
      {"NOPE\\*.*", FA_DIREC, ""},
      {"E:\\*.*", FA_DIREC, ""},
      {"\\WORK\\", FA_DIREC, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(search(c.pattern, c.attributes), c.names)
        << c.pattern << " with attributes " << int(c.attributes);
  }
}

// The year since 1980 sits above bit 9, the month above bit 5 and the day in the low five bits.
// For 3 February 2001 that is 21 * 512 + 2 * 32 + 3 = 10819.
std::uint16_t dosDate(int year, int month, int day) {
  return std::uint16_t((year - 1980) << 9 | month << 5 | day);
}
// Seconds are stored in units of two, so 4:05:07 and 4:05:06 both pack to 4 * 2048 + 5 * 32 + 3 =
// 8355.
std::uint16_t dosTime(int hour, int minute, int second) {
  return std::uint16_t(hour << 11 | minute << 5 | second / 2);
}

void setLocalWriteTime(const fs::path& path, int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving time applies on that date; a
  // fixed 0 could shift summer times by an hour.
  local.tm_isdst = -1;
  // last_write_time works on the file clock, whose epoch may differ from the system clock's, hence
  // the conversion below.
  const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
  fs::last_write_time(path, std::chrono::file_clock::from_sys(when));
}

TEST_F(DosFindTest, EntriesCarryAttributesSizeAndPackedTime) {
  const fs::path work = root() / "c/work";
  // The contents are written before the times are set, since writing would move the time to now.
  // The odd second and the year 1975 are deliberate edge cases: the first is rounded down, the
  // second is raised to the earliest DOS date, 1 January 1980 at midnight.
  writeFile(work / "a.ic", std::string(1234, 'a'));
  setLocalWriteTime(work / "a.ic", 2001, 2, 3, 4, 5, 7);
  setLocalWriteTime(work / "B.IC", 1975, 6, 1, 12, 0, 0);
  setLocalWriteTime(work / "sub", 2020, 12, 31, 23, 59, 58);

  struct Expected {
    std::uint8_t attrib;
    std::uint32_t size;
    std::uint16_t date, time;  // 0: not checked
  };
  const std::map<std::string, Expected> expected = {
      {".", {FA_DIREC, 0, 0, 0}},
      {"..", {FA_DIREC, 0, 0, 0}},
      {"A.IC", {FA_ARCH, 1234, dosDate(2001, 2, 3), dosTime(4, 5, 6)}},
      {"B.IC", {FA_ARCH, 1, dosDate(1980, 1, 1), dosTime(0, 0, 0)}},
      {"DIR.EXT", {FA_DIREC, 0, 0, 0}},
      {"IN", {FA_DIREC, 0, 0, 0}},
      {"README", {FA_ARCH, 1, 0, 0}},
      {"REP.IC", {FA_ARCH, 1, 0, 0}},
      {"REP1.IC", {FA_ARCH, 1, 0, 0}},
      {"RO.IC", {FA_ARCH | FA_RDONLY, 5, 0, 0}},
      {"SUB", {FA_DIREC, 0, dosDate(2020, 12, 31), dosTime(23, 59, 58)}},
      {".HIDDEN", {FA_ARCH | FA_HIDDEN, 1, 0, 0}},
  };
  FindBlock block;
  std::size_t seen = 0;
  for (int found = dos.findFirst("*.*", block, FA_DIREC | FA_HIDDEN); found == 0;
       found = dos.findNext(block)) {
    ++seen;
    const auto it = expected.find(block.name);
    if (it == expected.end()) {
      ADD_FAILURE() << "unexpected " << block.name;
      continue;
    }
    const Expected& e = it->second;
    EXPECT_EQ(int(block.attrib), int(e.attrib)) << block.name;
    EXPECT_EQ(block.size, e.size) << block.name;
    if (e.date) {
      EXPECT_EQ(block.date, e.date) << block.name;
      EXPECT_EQ(block.time, e.time) << block.name;
    }
  }
  // The lookup above catches names that should not appear; the count catches expected ones that
  // were never reported.
  EXPECT_EQ(seen, expected.size());
}

TEST_F(DosFindTest, NamesThatDifferOnlyInCaseAreOneEntry) {
  // The entry kept is the one that opening the name finds.
  const fs::path dir = root() / "c/twins";
  fs::create_directory(dir);
  // Each file has a different length, so the size tells which twin was reported. DUP.IC wins over
  // dup.ic, and Case.ic, the first of its pair in byte order, wins over case.IC. The host file
  // system must distinguish case for these to be four files.
  writeFile(dir / "dup.ic", "1");
  writeFile(dir / "DUP.IC", "22");
  writeFile(dir / "case.IC", "333");
  writeFile(dir / "Case.ic", "4444");

  const std::pair<const char*, std::uint32_t> expected[] = {{"CASE.IC", 4}, {"DUP.IC", 2}};
  FindBlock block;
  int found = dos.findFirst("\\TWINS\\*.*", block, 0);
  for (const auto& [name, size] : expected) {
    ASSERT_EQ(found, 0) << name;
    EXPECT_STREQ(block.name, name);
    EXPECT_EQ(block.size, size) << name;
    EXPECT_EQ(fs::file_size(*dos.hostPath(std::string("\\TWINS\\") + name)), size) << name;
    found = dos.findNext(block);
  }
  EXPECT_EQ(found, -1);
}

// The calls of two searches are interleaved to show that neither disturbs the other's position. An
// exhausted search must go on answering -1 instead of starting again.
TEST_F(DosFindTest, SearchesRunSideBySide) {
  FindBlock files, dirs;
  ASSERT_EQ(dos.findFirst("*.IC", files, 0), 0);
  ASSERT_EQ(dos.findFirst("\\*.*", dirs, FA_DIREC), 0);
  EXPECT_STREQ(files.name, "A.IC");
  EXPECT_STREQ(dirs.name, "TOP.IC");
  ASSERT_EQ(dos.findNext(files), 0);
  ASSERT_EQ(dos.findNext(dirs), 0);
  EXPECT_STREQ(files.name, "B.IC");
  EXPECT_STREQ(dirs.name, "WORK");
  EXPECT_EQ(dos.findNext(dirs), -1);
  EXPECT_EQ(dos.findNext(dirs), -1);
}

}  // namespace
}  // namespace pc
