/*
 * Runs the host drive's whole-file writes in fresh temporary directories and judges them by the
 * names found there and the target's content. One test only builds and parses temporary names, the
 * second abandons a write and then finishes another, and the third plants files first and lets a
 * write clean up among them. The names carry a process id, so the last test needs the ids of a
 * process that has ended, one that runs and its own.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/drive/posixDrive.h"
#include "pc/dosServices.h"
#include "sim/tempDirectory.h"

// The host drive's whole-file writes: what a write that is never finished
// leaves (nothing), and how the temporaries of writers killed earlier are
// told apart from every other file and removed.

namespace host {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Sorted because directory_iterator gives no fixed order, so whole lists can be compared. Names
// with a leading dot are included, which makes hidden temporaries visible to the tests.
Names namesIn(const fs::path& directory) {
  Names names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A process id that is nobody's: that of a child that has ended and been
// waited for.
pid_t goneProcess() {
  const pid_t child = ::fork();
  // _exit skips exit handlers and stream flushing, so the child does not repeat output the test
  // program has buffered.
  if (child == 0) ::_exit(0);
  // An ended child keeps its process id until it is waited for; without the wait the id would
  // still exist.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(PosixDriveTest, TemporariesAreKnownByTheirWholeNameAndNameTheirWriter) {
  EXPECT_EQ(temporaryWriter(temporaryName("A.IC", 4242, "abc123")), 4242);
  EXPECT_EQ(temporaryName("A.IC", 4242, "abc123"), ".A.IC.pbxcon-4242-abc123");
  EXPECT_EQ(temporaryWriter(temporaryName(std::string(300, 'n'), 7, "zzzzzz")), 7)
      << "a long target's name is shortened, not lost";
  // This process id has ten digits, the most a 32-bit one can have, so the target's part must
  // shrink further to stay within 255 bytes.
  EXPECT_LE(temporaryName(std::string(300, 'n'), 2147483647, "zzzzzz").size(), 255u);

  for (const char* name : {
           "A.IC",
           "A.IC.abc123",               // a temporary of the earlier form, or a user's file
           "A.IC.pbxcon-4242-abc123",   // not hidden
           "..pbxcon-4242-abc123",      // no target
           ".A.IC.pbxcon--abc123",      // no process
           ".A.IC.pbxcon-0-abc123",     // no process
           ".A.IC.pbxcon-42x-abc123",   // not a number
           ".A.IC.pbxcon-4242-abc12",   // a short tag
           ".A.IC.pbxcon-4242-ABC123",  // not the tag's letters
           ".A.IC.pbxcon-4242-abc123.bak",
           ".A.IC.pbxcon-99999999999999999999-abc123",
       }) {
    EXPECT_EQ(temporaryWriter(name), std::nullopt) << name;
  }
}

TEST(PosixDriveTest, AWriteNeverFinishedLeavesTheOldFileAndNothingBeside) {
  for (const auto newFiles :
       {PosixDrive::NewFiles::unnamedWherePossible, PosixDrive::NewFiles::namedFromTheStart}) {
    const bool named = newFiles == PosixDrive::NewFiles::namedFromTheStart;
    SCOPED_TRACE(named ? "named from the start" : "unnamed");
    sim::TempDirectory directory;
    const fs::path target = directory.path() / "A.IC";
    std::ofstream(target) << "old";
    PosixDrive drive(newFiles);
    {
      pc::WholeFileWrite file(drive, target);
      ASSERT_EQ(file.start(), pc::WholeFileWrite::Start::begun);
      const Names during = namesIn(directory.path());
      if (named) {
        // The leading dot sorts before the A of the target, so the temporary is during[0].
        ASSERT_EQ(during.size(), 2u);
        EXPECT_EQ(temporaryWriter(during[0]), ::getpid()) << during[0];
      } else {
        EXPECT_EQ(during, Names{"A.IC"}) << "an unnamed file shows nowhere";
      }
    }
    // The write went out of scope without finish, so its destruction alone must have removed the
    // temporary.
    EXPECT_EQ(namesIn(directory.path()), Names{"A.IC"});
    EXPECT_EQ(contentOf(target), "old");

    pc::WholeFileWrite file(drive, target);
    ASSERT_EQ(file.finish("new", 3), pc::WriteResult::written);
    EXPECT_EQ(namesIn(directory.path()), Names{"A.IC"});
    EXPECT_EQ(contentOf(target), "new");
  }
}

TEST(PosixDriveTest, TheNextWriteRemovesTheTemporariesOfWritersThatAreGone) {
  sim::TempDirectory directory;
  const auto put = [&](const std::string& name) { std::ofstream(directory.path() / name) << "x"; };
  const std::string gone = temporaryName("B.IC", goneProcess(), "abc123");
  // Process 1 runs as long as the system does, so this stands for a writer still at work.
  const std::string running = temporaryName("B.IC", 1, "abc123");
  const std::string own = temporaryName("A.IC", ::getpid(), "abc123");
  for (const std::string& name : {gone, running, own, std::string("B.IC.abc123"), std::string("B.IC")})
    put(name);

  PosixDrive drive;
  ASSERT_EQ(pc::writeWholeHostFile(drive, directory.path() / "A.IC", "new", 3), pc::WriteResult::written);
  // B.IC.abc123 stays because it lacks the process id that marks a temporary; only the name in
  // gone is left out.
  Names expected = {"A.IC", "B.IC", "B.IC.abc123", own, running};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(directory.path()), expected)
      << "only the temporary of the writer that is gone goes, whatever file it was for";
}

}  // namespace
}  // namespace host
