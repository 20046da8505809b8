/*
 * Checks which files the command line agrees to open when other users could have a hand in them,
 * and what it leaves on disk when a command fails. The password file is tried through a table of
 * cases, each building its own file, link or other object in a fresh temporary directory. Output
 * files and the ledger are opened through a link in a shared directory, once owned by another user
 * and once by the caller. Giving files to another user needs rights a normal run may lack, so
 * those parts are skipped without them. The last test cuts off a fetch and looks for leftovers.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/cliFiles.h"
#include "cli/cliMachine.h"
#include "cli/cliOptions.h"
#include "cli/cliProgram.h"
#include "exchange/exchangeFault.h"
#include "host/drive/posixDrive.h"
#include "ledger/ledgerFile.h"
#include "session/configurationFile.h"
#include "sim/tempDirectory.h"
#include "support/otherUser.h"

// The files the command line reads and writes where other users may reach
// them: the password file, whatever sits at its path, and output files and
// the ledger behind links in shared directories.

namespace {

using namespace clitest;
using cli::passwordFileLineLimit;
using cli::readPasswordFile;
namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& content, fs::perms permissions = fs::perms(0600)) {
  // The unnamed stream is closed at the end of this statement, so the content is on file before
  // the permissions change. Setting them separately gives the exact mode, whatever the umask is.
  std::ofstream(path, std::ios::binary) << content;
  fs::permissions(path, permissions);
}

TEST(CliFiles, ThePasswordFileIsTheCallersOwnAndOnlyItsFirstLineIsRead) {
  // Empty when no other user can be had. The cases that dereference it are marked needsOtherUser
  // and are passed over then, so their makers don't run.
  const auto other = support::otherUser();
  struct Case {
    const char* what;
    // Makes what lies at the path given, in `d`; returns that path.
    std::function<fs::path(const fs::path& d)> make;
    std::optional<std::string> password;  // read, or nothing
    std::string complaint;                // in the message, after the path
    bool needsOtherUser = false;
  };
  const std::string longLine(passwordFileLineLimit, 'x');
  const Case cases[] = {
      {"the owner's file",
       [](const fs::path& d) {
         writeFile(d / "pw", "SECRET\nsecond line\n");
         return d / "pw";
       },
       "SECRET", ""},
      {"a line ended by CR LF",
       [](const fs::path& d) {
         writeFile(d / "pw", "SECRET\r\n");
         return d / "pw";
       },
       "SECRET", ""},
      {"a line without an end",
       [](const fs::path& d) {
         writeFile(d / "pw", "SECRET");
         return d / "pw";
       },
       "SECRET", ""},
      {"a short first line of a huge file",
       [](const fs::path& d) {
         // A megabyte follows the first line: the limit applies to that line, not to the size of
         // the file.
         writeFile(d / "pw", "SECRET\n" + std::string(1 << 20, 'y'));
         return d / "pw";
       },
       "SECRET", ""},
      {"a link to the owner's file",
       [](const fs::path& d) {
         writeFile(d / "pw", "SECRET\n");
         fs::create_symlink(d / "pw", d / "link");
         return d / "link";
       },
       "SECRET", ""},
      {"no file", [](const fs::path& d) { return d / "pw"; }, std::nullopt, ": no such file"},
      {"a dangling link",
       [](const fs::path& d) {
         // The target is never created. The message names the link itself rather than saying that
         // there is no such file.
         fs::create_symlink(d / "gone", d / "link");
         return d / "link";
       },
       std::nullopt, ": is a symbolic link to "},
      {"a directory",
       [](const fs::path& d) {
         fs::create_directory(d / "pw");
         fs::permissions(d / "pw", fs::perms(0700));
         return d / "pw";
       },
       std::nullopt, ": is a directory"},
      {"a FIFO that nobody writes",
       [](const fs::path& d) {
         ::mkfifo((d / "pw").c_str(), 0600);
         // Nobody opens the other end, so an ordinary blocking open for reading would hang the
         // test instead of failing it.
         return d / "pw";
       },
       std::nullopt, ": is a FIFO (named pipe), not a regular file"},
      {"a file its group may read",
       [](const fs::path& d) {
         writeFile(d / "pw", "SECRET\n", fs::perms(0640));
         return d / "pw";
       },
       std::nullopt, ": its group may read or change it; allow its owner alone (chmod 600)"},
      {"a file other users may change",
       [](const fs::path& d) {
         // Others may write but not read here; the write bit alone is enough for refusal.
         writeFile(d / "pw", "SECRET\n", fs::perms(0602));
         return d / "pw";
       },
       std::nullopt, ": other users may read or change it; allow its owner alone (chmod 600)"},
      {"a first line longer than the limit",
       [&](const fs::path& d) {
         writeFile(d / "pw", longLine + "\n");
         return d / "pw";
       },
       std::nullopt, ": its first line is longer than 4096 bytes"},
      {"another user's file",
       [&](const fs::path& d) {
         writeFile(d / "pw", "SECRET\n");
         // The mode stays 0600, so the owner is the one thing wrong with this file.
         other->owns(d / "pw");
         return d / "pw";
       },
       std::nullopt, ": belongs to another user", true},
      {"a link to another user's file",
       [&](const fs::path& d) {
         writeFile(d / "theirs", "SECRET\n");
         other->owns(d / "theirs");
         // The link belongs to the caller and only its target to the other user, so the check has
         // to look past the link.
         fs::create_symlink(d / "theirs", d / "link");
         return d / "link";
       },
       std::nullopt, ": is a symbolic link to another user's file", true},
      {"another user's link in a shared directory",
       [&](const fs::path& d) {
         // The target is the caller's own and would be accepted if named directly. What is refused
         // is the link, since its owner could point it elsewhere at any time.
         writeFile(d / "pw", "SECRET\n");
         fs::create_directory(d / "shared");
         support::makeShared(d / "shared");
         fs::create_symlink(d / "pw", d / "shared" / "link");
         other->owns(d / "shared" / "link");
         return d / "shared" / "link";
       },
       std::nullopt, ": is a symbolic link owned by another user in a shared directory; not followed", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Passes over this case alone, so the others still run without root; the skip is reported
    // after the loop.
    if (c.needsOtherUser && !other) continue;
    sim::TempDirectory directory;
    const std::string path = c.make(directory.path()).string();
    std::string error;
    const std::optional<std::string> password = readPasswordFile(path, error);
    EXPECT_EQ(password, c.password) << error;
    if (!c.password) {
      // Tests for a prefix, since some messages go on: after "is a symbolic link to " comes more
      // text. The path must be the one given, not the target of a link.
      EXPECT_EQ(error.rfind(path + c.complaint, 0), 0u) << error;
    }
  }
  // A failure recorded in the loop still counts, as a test with failures isn't reported as
  // skipped.
  if (!other) GTEST_SKIP() << "the cases of another user's files need root and the user nobody";
}

// A shared directory (sticky, every user may write it) holding `link`, a
// link to `target`, given to another user when `ofOther`.
struct SharedLink {
  SharedLink(const fs::path& target, const support::OtherUser& other, bool ofOther) {
    support::makeShared(directory.path());
    fs::create_symlink(target, link);
    if (ofOther) other.owns(link);
  }
  // Must stay above `link`, whose initializer asks this member for its path.
  sim::TempDirectory directory;
  fs::path link = directory.path() / "link";
};

TEST(CliFiles, OutputFilesAndTheLedgerAreNotWrittenThroughAnotherUsersLinkInASharedDirectory) {
  const auto other = support::otherUser();
  if (!other) GTEST_SKIP() << "making links of another user needs root and the user nobody";
  const std::string refusal = "is a symbolic link owned by another user in a shared directory; not followed";
  // The two rounds differ in the link's owner alone, so the caller's round shows that it isn't
  // links as such that are refused.
  for (const bool ofOther : {true, false}) {
    SCOPED_TRACE(ofOther ? "another user's link" : "the caller's link");
    CliMachine cli;
    cli.machine.writeFile("A.IC", "old");
    const SharedLink output(cli.path("A.IC"), *other, ofOther);
    const int code = cli.run({"fetch", "-o", output.link.string()});
    if (ofOther) {
      EXPECT_EQ(code, cli::fileError);
      EXPECT_NE(cli.err().find(output.link.string() + ": " + refusal), std::string::npos) << cli.err();
      // The refusal has to come before any traffic: a fetch whose result can't be stored shouldn't
      // trouble the exchange.
      EXPECT_TRUE(cli.line.peer().sent().empty()) << "the exchange was spoken to";
      EXPECT_EQ(cli.machine.readFile("A.IC"), "old");
    } else {
      EXPECT_EQ(code, cli::done) << cli.err();
      EXPECT_EQ(cli.machine.readFile("A.IC").size(), session::configurationFileSize)
          << "written through the link";
    }
    // Holds for both owners: writing through the link changes its target and must not replace the
    // link with a plain file.
    EXPECT_TRUE(fs::is_symlink(output.link));

    // LEDGER.DB doesn't exist yet, so this link dangles. Opening it through the caller's link
    // creates the file, while a refusal must leave it missing.
    const SharedLink ledger(cli.path("LEDGER.DB"), *other, ofOther);
    std::string error;
    const auto opened = ledger::LedgerFile::open(ledger.link.string(), true, error);
    EXPECT_EQ(opened.has_value(), !ofOther) << error;
    EXPECT_EQ(cli.machine.fileExists("LEDGER.DB"), !ofOther);
    if (ofOther) {
      EXPECT_EQ(error, ledger.link.string() + ": " + refusal);
    }
  }
}

// Whatever ends a command after its output files were made, they leave
// nothing: no new file and no temporary.
TEST(CliFiles, AFetchThatFailsLeavesNoFileAndNoTemporary) {
  // An exchange that never answers any command makes the fetch fail after it was told of both
  // output files.
  const exchange::Fault silent{exchange::FaultKind::silent, exchange::Fault::anyCommand,
                               exchange::Fault::always};
  CliMachine cli({exchange::defaultModel, std::nullopt, {silent}});
  EXPECT_EQ(cli.run({"fetch", "-o", cli.path("A.IC"), "--counters", cli.path("A.CNT")}), cli::noAnswer);
  for (const auto& entry : fs::directory_iterator(cli.machine.root())) {
    const std::string name = entry.path().filename();
    // Temporaries are recognised by their names, so one left under any such name is found, not
    // just one of a known name.
    EXPECT_FALSE(host::temporaryWriter(name)) << name;
    EXPECT_NE(name, "A.IC");
    EXPECT_NE(name, "A.CNT");
  }
}

}  // namespace
