#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/drive/posixDrive.h"
#include "pc/dosServices.h"
#include "sim/faultDrive.h"
#include "sim/tempDirectory.h"
#include "support/otherUser.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

// Drive C: is a fresh directory holding Report.Ic, on the host's file system
// with the test machine's faults; nothing else is mapped.
class DosWholeFileTest : public testing::Test {
 protected:
  DosWholeFileTest() {
    put("Report.Ic", "old report");
    auto faulty = std::make_unique<sim::FaultDrive>(std::make_unique<host::PosixDrive>());
    drive = faulty.get();
    dos.attachDrive(std::move(faulty));
    dos.mapDrive('C', root());
  }

  const fs::path& root() const { return directory.path(); }
  void put(const std::string& name, const std::string& content) const {
    std::ofstream(root() / name, std::ios::binary) << content;
  }
  std::string contentOf(const std::string& name) const {
    std::ifstream in(root() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every entry below the root, so that a temporary file left behind shows.
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const auto& entry : fs::recursive_directory_iterator(root()))
      result.push_back(entry.path().lexically_relative(root()).string());
    std::sort(result.begin(), result.end());
    return result;
  }
  WriteResult write(std::string_view path, const std::string& content) {
    return dos.writeWhole(path, content.data(), content.size());
  }
  fs::perms permissionsOf(const std::string& name) const { return fs::status(root() / name).permissions(); }

  sim::TempDirectory directory;
  Dos dos;
  sim::FaultDrive* drive = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(DosWholeFileTest, ReplacesTheFileDosTakesForTheNameAndCreatesNewOnesAsSpelt) {
  EXPECT_EQ(write("C:\\REPORT.IC", "new report, longer than the old"), WriteResult::written);
  EXPECT_EQ(contentOf("Report.Ic"), "new report, longer than the old");
  EXPECT_EQ(write("report.ic", "short"), WriteResult::written);
  EXPECT_EQ(contentOf("Report.Ic"), "short") << "a shorter file leaves no tail of the old one";

  EXPECT_EQ(write("C:\\New.Dat", ""), WriteResult::written);
  EXPECT_EQ(names(), (Names{"New.Dat", "Report.Ic"}));
  EXPECT_EQ(fs::file_size(root() / "New.Dat"), 0u);

  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(permissionsOf("New.Dat"), static_cast<fs::perms>(0666 & ~mask))
      << "a new file gets the usual permissions, not the temporary file's";
}

TEST_F(DosWholeFileTest, FullDiskLeavesTheOldFileWholeAndNothingBeside) {
  struct Case {
    const char* what;
    std::uint64_t space;
    const char* content;
    WriteResult result;
    const char* after;
  };
  const Case cases[] = {
      {"room for part of it", 4, "new report", WriteResult::writeFailed, "old report"},
      {"no room at all", 0, "new report", WriteResult::writeFailed, "old report"},
      {"exactly enough room", 10, "new report", WriteResult::written, "new report"},
  };
  for (const Case& c : cases) {
    put("Report.Ic", "old report");
    drive->setDiskSpace(c.space);
    errno = 0;
    EXPECT_EQ(write("REPORT.IC", c.content), c.result) << c.what;
    if (c.result != WriteResult::written) {
      EXPECT_EQ(errno, ENOSPC) << c.what << ": the reason outlives the clean-up";
    }
    EXPECT_EQ(contentOf("Report.Ic"), c.after) << c.what;
    EXPECT_EQ(names(), Names{"Report.Ic"}) << c.what;
  }

  // Each written file takes its share of the space.
  drive->setDiskSpace(12);
  EXPECT_EQ(write("A.DAT", "123456"), WriteResult::written);
  EXPECT_EQ(write("B.DAT", "123456"), WriteResult::written);
  EXPECT_EQ(write("C.DAT", "1"), WriteResult::writeFailed);
  EXPECT_EQ(names(), (Names{"A.DAT", "B.DAT", "Report.Ic"}));
  drive->setDiskSpace(std::nullopt);
  EXPECT_EQ(write("C.DAT", "1"), WriteResult::written);
}

TEST_F(DosWholeFileTest, ReplacementKeepsThePermissionsOfTheOldFile) {
  fs::permissions(root() / "Report.Ic", static_cast<fs::perms>(0640));
  ASSERT_EQ(write("REPORT.IC", "new"), WriteResult::written);
  EXPECT_EQ(permissionsOf("Report.Ic"), static_cast<fs::perms>(0640));

  // A read-only file is not replaced, as DOS creates none over it, even
  // where the host would let the writer do it.
  fs::permissions(root() / "Report.Ic", static_cast<fs::perms>(0444));
  EXPECT_EQ(write("REPORT.IC", "newer"), WriteResult::cannotCreate);
  EXPECT_EQ(contentOf("Report.Ic"), "new");
  EXPECT_EQ(names(), Names{"Report.Ic"});
}

TEST_F(DosWholeFileTest, PathsThatHoldNoFileCannotBeCreated) {
  fs::create_directory(root() / "Sub");
  for (const char* path : {"C:\\SUB", "C:\\MISSING\\A.DAT", "D:\\A.DAT", "C:\\REPORT.IC\\A.DAT"}) {
    EXPECT_EQ(write(path, "x"), WriteResult::cannotCreate) << path;
  }
  EXPECT_EQ(names(), (Names{"Report.Ic", "Sub"}));
}

TEST_F(DosWholeFileTest, LinkInsideTheDriveStaysALinkToTheNewFile) {
  fs::create_symlink(root() / "Report.Ic", root() / "Latest.Ic");
  ASSERT_EQ(write("LATEST.IC", "through the link"), WriteResult::written);
  EXPECT_TRUE(fs::is_symlink(root() / "Latest.Ic"));
  EXPECT_EQ(contentOf("Report.Ic"), "through the link");

  // A relative link leads from its own directory, and a link to a link on to
  // the file at the end.
  fs::create_directory(root() / "Sub");
  fs::create_symlink("../Latest.Ic", root() / "Sub" / "Chain.Ic");
  ASSERT_EQ(write("SUB\\CHAIN.IC", "through two links"), WriteResult::written);
  EXPECT_EQ(contentOf("Report.Ic"), "through two links");
  EXPECT_EQ(names(), (Names{"Latest.Ic", "Report.Ic", "Sub", "Sub/Chain.Ic"}));
}

// A link that another user put in a directory every user may write is not
// followed, lest it lead the write to a file of the caller's that the other
// user chose; a link the caller or the directory's owner made is.
TEST_F(DosWholeFileTest, ALinkInASharedDirectoryIsFollowedOnlyWhenTheCallerOrTheDirectorysOwnerMadeIt) {
  const auto other = support::otherUser();
  if (!other) GTEST_SKIP() << "making files of another user needs root and the user nobody";
  struct Case {
    const char* what;
    bool sharedDirectory;
    bool directoryOfOther;
    bool linkOfOther;
    bool followed;
  };
  const Case cases[] = {
      {"the caller's link in a shared directory", true, false, false, true},
      {"another user's link in a shared directory", true, false, true, false},
      {"the directory owner's link in a shared directory", true, true, true, true},
      {"another user's link in a directory of the caller's", false, false, true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put("Report.Ic", "old report");
    const fs::path directory = root() / ("d" + std::to_string(n++));
    fs::create_directory(directory);
    if (c.directoryOfOther) {
      ASSERT_TRUE(other->owns(directory));
    }
    if (c.sharedDirectory) support::makeShared(directory);
    const fs::path link = directory / "Link.Ic";
    fs::create_symlink(root() / "Report.Ic", link);
    if (c.linkOfOther) {
      ASSERT_TRUE(other->owns(link));
    }

    WholeFileWrite file(dos.drive(), link);
    if (c.followed) {
      ASSERT_EQ(file.start(), WholeFileWrite::Start::begun);
      EXPECT_EQ(file.finish("new", 3), WriteResult::written);
      EXPECT_EQ(contentOf("Report.Ic"), "new");
    } else {
      EXPECT_EQ(file.start(), WholeFileWrite::Start::untrustedLink);
      EXPECT_EQ(file.refusedLink(), link);
      EXPECT_EQ(contentOf("Report.Ic"), "old report");
    }
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1);
  }

  // A file that another user put there is replaced by the caller's new one,
  // not written into.
  const fs::path shared = root() / "shared";
  fs::create_directory(shared);
  support::makeShared(shared);
  std::ofstream(shared / "Planted.Ic") << "planted";
  ASSERT_TRUE(other->owns(shared / "Planted.Ic"));
  ASSERT_EQ(writeWholeHostFile(dos.drive(), shared / "Planted.Ic", "new", 3), WriteResult::written);
  struct stat written {};
  ASSERT_EQ(::stat((shared / "Planted.Ic").c_str(), &written), 0);
  EXPECT_EQ(written.st_uid, ::geteuid());
}

TEST_F(DosWholeFileTest, WriteProtectedDriveIsReadButNothingIsMadeOnIt) {
  drive->setReadOnly(true);
  EXPECT_EQ(write("REPORT.IC", "new"), WriteResult::cannotCreate);
  EXPECT_EQ(errno, EROFS);
  EXPECT_EQ(dos.open("NEW.DAT", "wb"), nullptr);
  {
    const WholeFileWrite begun(dos.drive(), root() / "Report.Ic");
    EXPECT_EQ(begun.start(), WholeFileWrite::Start::cannotCreate);
    EXPECT_EQ(begun.error(), EROFS);
  }
  std::FILE* file = dos.open("REPORT.IC", "rb");
  EXPECT_NE(file, nullptr) << "reading needs no write permission";
  if (file) std::fclose(file);
  EXPECT_EQ(contentOf("Report.Ic"), "old report");
  EXPECT_EQ(names(), Names{"Report.Ic"});

  drive->setReadOnly(false);
  EXPECT_EQ(write("REPORT.IC", "new"), WriteResult::written);
}

// A process killed at step N dies with the file in the state of that step, so
// the steps must come as the parts of the file are written.
TEST_F(DosWholeFileTest, AWriteTakesAStepForEachPartAndEachStageOfTheSwap) {
  struct Case {
    std::size_t size;
    long steps;  // made, the parts, flushed, named, closed, renamed, directory synced
  };
  for (const Case c : {Case{0, 6}, Case{512, 7}, Case{1100, 9}}) {
    const long before = drive->steps();
    ASSERT_EQ(write("REPORT.IC", std::string(c.size, 'x')), WriteResult::written) << c.size;
    EXPECT_EQ(drive->steps() - before, c.steps) << c.size << " bytes";
  }
}

TEST(DosWithoutDriveTest, OpensAndWritesNothing) {
  sim::TempDirectory directory;
  std::ofstream(directory.path() / "A.DAT") << "a";
  Dos dos;
  dos.mapDrive('C', directory.path());
  errno = 0;
  EXPECT_EQ(dos.open("A.DAT", "rb"), nullptr);
  EXPECT_EQ(errno, ENODEV);
  EXPECT_EQ(dos.writeWhole("A.DAT", "b", 1), WriteResult::cannotCreate);
  EXPECT_EQ(errno, ENODEV);
  EXPECT_EQ(WholeFileWrite(dos.drive(), directory.path() / "A.DAT").start(),
            WholeFileWrite::Start::cannotCreate);
}

}  // namespace
}  // namespace pc
