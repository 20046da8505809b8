/*
 * Checks the DOS services that stand between a program and the host: path resolution, current
 * drives and directories, opening files, memory accounting and the clock. The path tests share a
 * tree with two mapped drives and a directory outside both, and translate in both directions, from
 * DOS names to host paths and back. Current directories are state kept inside Dos, so in several
 * tests a step depends on the ones before it. The memory and time tests need no drive and use a
 * bare Dos.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "host/drive/posixDrive.h"
#include "pc/dosServices.h"
#include "sim/tempDirectory.h"

namespace pc {
namespace {
// Apart from the names of the test files this one may be compiled with.
namespace dosTest {

namespace fs = std::filesystem;

// A fresh directory for one test, removed with everything in it afterwards.
struct TempDir {
  // Members are initialised in the order declared, so the directory exists before its path is
  // taken.
  sim::TempDirectory directory;
  fs::path path = directory.path();
};

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Drive C: is c/ with c/WORK current, D: is d/; outside/ lies beside both,
// reachable only through links that must not be followed.
class DosPathTest : public testing::Test {
 protected:
  // Two links lead out of C:, one to a directory and one to a file, and a third stays inside it;
  // only the third may be followed. Drive D: is mapped with a lower-case letter to show that the
  // case does not matter.
  void SetUp() override {
    dos.attachDrive(std::make_unique<host::PosixDrive>());
    for (const char* dir : {"c/work/sub", "c/Other", "d/data", "outside"})
      fs::create_directories(root() / dir);
    writeFile(root() / "c/default.lgn", "lgn");
    writeFile(root() / "c/Mixed.Dat", "dat");
    writeFile(root() / "c/work/report.ic", "0123456789");
    writeFile(root() / "outside/secret.txt", "secret");
    fs::create_directory_symlink(root() / "outside", root() / "c/escape");
    fs::create_symlink(root() / "outside/secret.txt", root() / "c/secret.txt");
    fs::create_directory_symlink(root() / "c/work", root() / "c/inner");
    dos.mapDrive('C', root() / "c");
    dos.mapDrive('d', root() / "d");
    ASSERT_EQ(dos.changeDirectory("C:\\WORK"), 0);
  }
  const fs::path& root() const { return temp.path; }

  TempDir temp;
  Dos dos;
};

TEST_F(DosPathTest, ResolvesDosPathsToHostPaths) {
  struct Case {
    const char* dosPath;
    const char* host;  // below the temporary root; null when the path must not resolve
  };
  // Existing parts are found whatever their case and keep the host's spelling. A last part that
  // does not exist keeps the spelling given, so that a new file can be created, but a missing
  // directory before it fails. Going up from the root stays at the root, and a drive letter
  // without a backslash starts from that drive's current directory.
  const Case cases[] = {
      {"C:\\WORK\\REPORT.IC", "c/work/report.ic"},
      {"\\WORK\\REPORT.IC", "c/work/report.ic"},
      {"REPORT.IC", "c/work/report.ic"},
      {"C:report.ic", "c/work/report.ic"},
      {"c:/work/Report.Ic", "c/work/report.ic"},
      {"sub\\..\\.\\report.ic", "c/work/report.ic"},
      {"..\\DEFAULT.LGN", "c/default.lgn"},
      {"..\\..\\..\\DEFAULT.LGN", "c/default.lgn"},
      {"\\MIXED.DAT", "c/Mixed.Dat"},
      {"\\OTHER\\", "c/Other"},
      {".", "c/work"},
      {"C:", "c/work"},
      {"\\", "c"},
      {"\\NEW.TXT", "c/NEW.TXT"},
      {"\\other\\New.Txt", "c/Other/New.Txt"},
      {"\\INNER\\REPORT.IC", "c/inner/report.ic"},
      {"D:X.IC", "d/X.IC"},
      {"D:\\DATA\\..\\..\\Y", "d/Y"},
      {"\\MISSING\\FILE", nullptr},
      {"\\DEFAULT.LGN\\FILE", nullptr},
      {"E:\\X", nullptr},
      {"1:\\X", nullptr},
      {"\\ESCAPE\\SECRET.TXT", nullptr},
      {"\\ESCAPE", nullptr},
      {"\\ESCAPE\\NEW.TXT", nullptr},
      {"\\SECRET.TXT", nullptr},
  };
  for (const auto& c : cases) {
    const auto host = dos.hostPath(c.dosPath);
    // The comparison is purely textual and follows no links, so a path through c/inner stays
    // visible as such and is not turned into c/work.
    const std::string got = host ? host->lexically_relative(root()).generic_string() : "none";
    EXPECT_EQ(got, c.host ? c.host : "none") << c.dosPath;
  }
}

TEST_F(DosPathTest, EachDriveKeepsItsOwnDirectory) {
  struct Step {
    const char* chdir;  // null: the drive change below
    int result;
    int drive;  // the drive made current when chdir is null
    const char* current;
    const char* ofD;
  };
  // Each step starts from where the previous one left both drives. Changing to D:\DATA moves D:'s
  // directory but leaves C: the current drive. A failed change must leave everything as it was.
  const Step steps[] = {
      {"SUB", 0, 0, "C:\\WORK\\SUB", "\\"},
      {"..", 0, 0, "C:\\WORK", "\\"},
      {"/", 0, 0, "C:\\", "\\"},
      {"other", 0, 0, "C:\\OTHER", "\\"},
      {"D:\\DATA", 0, 0, "C:\\OTHER", "\\DATA"},
      {nullptr, 0, 3, "D:\\DATA", "\\DATA"},
      {"..", 0, 0, "D:\\", "\\"},
      {"data", 0, 0, "D:\\DATA", "\\DATA"},
      {nullptr, 0, 2, "C:\\OTHER", "\\DATA"},
      {"NOPE", -1, 0, "C:\\OTHER", "\\DATA"},
      {"\\DEFAULT.LGN", -1, 0, "C:\\OTHER", "\\DATA"},
      {"\\ESCAPE", -1, 0, "C:\\OTHER", "\\DATA"},
      {"E:\\", -1, 0, "C:\\OTHER", "\\DATA"},
      {"", -1, 0, "C:\\OTHER", "\\DATA"},
      {"\\INNER\\SUB", 0, 0, "C:\\INNER\\SUB", "\\DATA"},
  };
  for (const auto& step : steps) {
    const std::string what =
        step.chdir ? std::string("chdir ") + step.chdir : "drive " + std::to_string(step.drive);
    if (step.chdir) {
      EXPECT_EQ(dos.changeDirectory(step.chdir), step.result) << what;
    } else {
      EXPECT_TRUE(dos.setCurrentDrive(step.drive)) << what;
    }
    EXPECT_EQ(dos.currentDirectory(), step.current) << what;
    EXPECT_EQ(dos.currentDirectoryOf(3), step.ofD) << what;
  }
  // Drives are numbered from 0 for A:, so 2 is C: and 3 is D:. Number 4 is E:, which is not
  // mapped, and 26 is past Z:. Neither attempt may move the current drive.
  EXPECT_FALSE(dos.setCurrentDrive(4));
  EXPECT_FALSE(dos.setCurrentDrive(26));
  EXPECT_EQ(dos.currentDrive(), 2);
}

TEST_F(DosPathTest, HostDirectoriesBelongToTheDriveWithTheLongestRoot) {
  // W: lies inside C:, so c/work/sub could be named from either drive; the deeper root wins. Links
  // are resolved first, which is why c/inner/sub comes out as W:\SUB and not as a name on C:.
  dos.mapDrive('W', root() / "c/work");
  struct Case {
    const char* host;
    const char* dosPath;  // null: no drive holds it
  };
  const Case cases[] = {
      {"c/work/sub", "W:\\SUB"},
      {"c/work", "W:\\"},
      {"c/Other", "C:\\OTHER"},
      {"c/inner/sub", "W:\\SUB"},
      {"c/work/report.ic", "W:\\REPORT.IC"},
      {"outside", nullptr},
  };
  for (const auto& c : cases) {
    const auto dosPath = dos.dosPathOf(root() / c.host);
    EXPECT_EQ(dosPath.value_or("none"), c.dosPath ? c.dosPath : "none") << c.host;
  }

  ASSERT_TRUE(dos.setCurrentFromHost(root() / "c/Other"));
  EXPECT_EQ(dos.currentDirectory(), "C:\\OTHER");
  ASSERT_TRUE(dos.setCurrentFromHost(root() / "c/work/sub"));
  EXPECT_EQ(dos.currentDirectory(), "W:\\SUB");
  // Nothing of that name exists in SUB, so the typed spelling is kept; one level up the real file
  // is found and its lower-case name returned.
  EXPECT_EQ(dos.hostPath("REPORT.IC"), root() / "c/work/sub/REPORT.IC");
  EXPECT_EQ(dos.hostPath("..\\REPORT.IC"), root() / "c/work/report.ic");
  EXPECT_FALSE(dos.setCurrentFromHost(root() / "outside"));
  // A file has a DOS path, as the table shows, but cannot become the current directory. Both
  // refusals leave the directory unchanged.
  EXPECT_FALSE(dos.setCurrentFromHost(root() / "c/work/report.ic"));
  EXPECT_EQ(dos.currentDirectory(), "W:\\SUB");
}

TEST_F(DosPathTest, OpensFilesAndMeasuresThemInPlace) {
  std::FILE* file = dos.open("report.ic", "rb");
  ASSERT_TRUE(file);
  std::fseek(file, 3, SEEK_SET);
  // Measuring must put the position back, or a caller halfway through the file would lose its
  // place.
  EXPECT_EQ(Dos::fileLength(file), 10);
  EXPECT_EQ(std::ftell(file), 3);
  std::fclose(file);

  file = dos.open("\\NEW.TXT", "wt");
  ASSERT_TRUE(file);
  std::fputs("a\nb", file);
  // The three bytes may still be in the stream's buffer, yet they must be counted. The newline is
  // one byte on the host.
  EXPECT_EQ(Dos::fileLength(file), 3);
  std::fclose(file);
  EXPECT_TRUE(fs::exists(root() / "c/NEW.TXT"));

  EXPECT_EQ(dos.open("MISSING.IC", "rb"), nullptr);
  // SUB is a directory and must be refused even for reading, which fopen on Linux would allow.
  EXPECT_EQ(dos.open("SUB", "rb"), nullptr);
  EXPECT_EQ(dos.open("\\ESCAPE\\SECRET.TXT", "rb"), nullptr);
  EXPECT_EQ(Dos::fileLength(nullptr), -1);
}

TEST(DosMemoryTest, AllocationsCountAgainstTheFreeFigure) {
  Dos dos;
  dos.setFreeMemory(100000);
  // Taking 64001 of 100000 leaves 35999, so the next request for 64000 fails and must cost
  // nothing. An exact fit is granted. A request for zero bytes succeeds even with nothing left and
  // gives a pointer of its own, not null.
  void* first = dos.allocate(64001);
  ASSERT_TRUE(first);
  EXPECT_EQ(dos.freeMemory(), 35999u);
  EXPECT_EQ(dos.allocate(64000), nullptr);
  EXPECT_EQ(dos.freeMemory(), 35999u);
  void* rest = dos.allocate(35999);
  ASSERT_TRUE(rest);
  EXPECT_EQ(dos.freeMemory(), 0u);
  void* empty = dos.allocate(0);
  EXPECT_TRUE(empty);
  EXPECT_NE(empty, rest);
  dos.release(first);
  EXPECT_EQ(dos.freeMemory(), 64001u);
  dos.release(first);  // a second release changes nothing
  dos.release(nullptr);
  EXPECT_EQ(dos.freeMemory(), 64001u);
  // `rest` and `empty` are still held: the destructor gives them back.
}

TEST(DosTimeTest, FixedTimeWinsOverTheHostClock) {
  Dos dos;
  dos.setFixedTime(DosDateTime{1995, 6, 7, 8, 9, 10});
  // The result is kept in a named variable because std::tie binds references to its fields.
  const DosDateTime fixed = dos.localTime();
  EXPECT_EQ(std::tie(fixed.year, fixed.month, fixed.day, fixed.hour, fixed.minute, fixed.second),
            std::make_tuple(1995, 6, 7, 8, 9, 10));
  dos.setFixedTime(std::nullopt);
  EXPECT_GE(dos.localTime().year, 2024);
}

}  // namespace dosTest
}  // namespace
}  // namespace pc
