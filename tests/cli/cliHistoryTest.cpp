/*
 * Checks the configuration history that backup keeps as commits in a git repository, using the
 * real git program and a simulated exchange. Commands run through CliMachine, and the tests then
 * question the repository with git itself about commits, settings and file contents. Covered are
 * the way from backup through listing to sending an old state back, independence from git's
 * environment variables, adoption of foreign repositories, cleaning up after a failed init, and
 * showing files in words for git log. Tests that change environment variables, limits or signals
 * put them back, since these belong to the whole process.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "cli/cliMachine.h"
#include "cli/cliOptions.h"
#include "cli/gitCommand.h"
#include "config/exchangeImage.h"
#include "support/testPaths.h"

// The configuration history kept by backup --history in a real git
// repository, on the test machine against the simulated exchange.

namespace {

using namespace clitest;
namespace fs = std::filesystem;

// A failing git is recorded as a test failure, but the output is returned all the same and the
// test goes on. The output keeps its final line break, hence comparisons such as "1\n".
std::string git(const std::string& directory, const std::vector<std::string>& arguments) {
  const cli::GitResult result = cli::runGit(directory, arguments);
  EXPECT_TRUE(result.ok()) << result.reason();
  return result.out;
}

// A commit made as a user of git would, whatever git knows of them.
void commitAsSomeone(const std::string& directory, const std::string& name, const std::string& content) {
  std::ofstream(fs::path(directory) / name, std::ios::binary) << content;
  git(directory, {"add", name});
  // The identity is passed for this one commit, so it works where git has none configured and
  // leaves nothing in the repository's settings.
  git(directory,
      {"-c", "user.name=Someone", "-c", "user.email=someone@example.org", "commit", "-q", "-m", name});
}

// Environment variables set (or, with no value, unset) for one scope.
class ScopedVariables {
 public:
  explicit ScopedVariables(const std::map<std::string, std::optional<std::string>>& variables) {
    for (const auto& [name, value] : variables) {
      // Copied into a string before the variable changes, because setenv may invalidate the
      // pointer that getenv returned.
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      set(name, value);
    }
  }
  ~ScopedVariables() {
    // A variable that wasn't set before was saved without a value and is unset again here, not set
    // to an empty text.
    for (const auto& [name, value] : saved_) set(name, value);
  }
  // A copy would restore the variables a second time, perhaps after someone else had changed them.
  ScopedVariables(const ScopedVariables&) = delete;
  ScopedVariables& operator=(const ScopedVariables&) = delete;

 private:
  static void set(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

int commitCount(const std::string& directory) {
  const cli::GitResult count = cli::runGit(directory, {"rev-list", "--count", "HEAD"});
  // rev-list fails where HEAD names no commit yet or there is no repository, and both count as 0.
  // stoi stops at the line break, so "2\n" gives 2.
  return count.ok() ? std::stoi(count.out) : 0;
}

TEST(CliHistory, BackupsCommitChangesOnlyAndSendFromHistoryRestoresTheFirst) {
  ASSERT_TRUE(cli::runGit(".", {"--version"}).started) << "git is needed: scripts/installDeps.sh installs it";
  CliMachine cli;
  // The exchange as this program last sent it: a send stamps the header
  // with the sender's language number, which a restore then gives back.
  ASSERT_EQ(cli.run({"fetch", "-o", cli.path("START.IC")}), cli::done) << cli.err();
  ASSERT_EQ(cli.run({"send", cli.path("START.IC"), "--force", "--password-file", cli.passwordFile()}),
            cli::done)
      << cli.err();
  const std::string history = cli.path("HISTORY");
  // Thirty backups of an unchanged exchange must end in a single commit, the first.
  for (int night = 0; night < 30; ++night) {
    ASSERT_EQ(cli.run({"backup", "--history", history}), cli::done) << cli.err();
  }
  EXPECT_EQ(git(history, {"rev-list", "--count", "HEAD"}), "1\n");
  // Takes the 40 hex digits of the hash without the line break, so that it can serve as an
  // argument below.
  const std::string first = git(history, {"rev-parse", "HEAD"}).substr(0, 40);
  EXPECT_EQ(git(history, {"ls-files"}), ".gitattributes\nCOM1.IC\n");
  EXPECT_TRUE(git(history, {"config", "diff.pbxcon.textconv"}).ends_with("' show --textconv\n"));
  EXPECT_EQ(git(history, {"config", "--local", "pbxcon.history"}), "true\n");

  // Line 23 (record 2) gets another device on the exchange, and another
  // program's send stamped the header with its language number: the
  // subject tells the device first.
  config::ExchangeImage& image = cli.line.exchange().image();
  // Switches between 0 and 1, so the value changes whatever the exchange started with.
  image.record(2).setLineKind(image.record(2).lineKind() == 1 ? 0 : 1);
  image.header().setLanguageNumber(static_cast<std::uint16_t>(image.header().languageNumber() + 1));
  ASSERT_EQ(cli.run({"backup", "--history", history}), cli::done) << cli.err();
  // The second backup finds nothing new, which is why the count below is 2 and not 3.
  ASSERT_EQ(cli.run({"backup", "--history", history}), cli::done) << cli.err();
  EXPECT_EQ(git(history, {"rev-list", "--count", "HEAD"}), "2\n");
  const std::string message = git(history, {"log", "-1", "--format=%B"});
  EXPECT_NE(message.find("Line 23:\n  Device: "), std::string::npos) << message;
  const std::string subject = message.substr(0, message.find('\n'));
  // The body's last change is the language number's, the subject's too.
  const std::string body = message.substr(0, message.find_last_not_of('\n') + 1);
  // The trailing line breaks are already gone from body, so the last one left is the one before
  // the final change. If they were kept, lastChange would be empty and the checks on it would
  // prove nothing.
  const std::string lastChange = body.substr(body.rfind('\n') + 1);
  EXPECT_TRUE(subject.starts_with("COM1: Line 23: Device: ")) << message;
  EXPECT_TRUE(subject.ends_with("; " + lastChange)) << message;
  EXPECT_EQ(lastChange.find("Line"), std::string::npos) << message;

  // Commits are dated by the machine's clock, which stands at 1995-06-12.
  ASSERT_EQ(cli.run({"history", "--history", history}), cli::done) << cli.err();
  // The text collects the output of all runs so far. That lets the next listing be checked by
  // comparison: if it adds nothing, the text stays equal.
  const std::string listed = cli.machine.stdoutText();
  EXPECT_NE(
      listed.find(first.substr(0, 7) + " 1995-06-12 10:30:00 COM1: the configuration as first backed up"),
      std::string::npos)
      << listed;
  EXPECT_NE(listed.find("COM1: Line 23: Device: "), std::string::npos) << listed;
  // The output so far stays as it was: a later day lists nothing.
  ASSERT_EQ(cli.run({"history", "--history", history, "--since", "1995-06-13"}), cli::done) << cli.err();
  EXPECT_EQ(cli.machine.stdoutText(), listed);

  ASSERT_EQ(
      cli.run({"send", "--from-history", first, "--history", history, "--password-file", cli.passwordFile()}),
      cli::done)
      << cli.err();
  ASSERT_EQ(cli.run({"fetch", "-o", cli.path("BACK.IC")}), cli::done) << cli.err();
  // Compared byte for byte with the committed file, so the device and the language number changed
  // above must both be back at their first values.
  EXPECT_EQ(cli.machine.readFile("BACK.IC"), git(history, {"show", first + ":COM1.IC"}));
}

TEST(CliHistory, BackupCommitsToItsHistoryWhateverTheEnvironmentNamesAndWritesNoIdentity) {
  CliMachine cli;
  const std::string elsewhere = cli.path("ELSEWHERE");
  fs::create_directories(elsewhere);
  // A real repository, so a git led astray by the variables would succeed here and leave a commit
  // or an index to be found. It is made before the variables are set.
  git(elsewhere, {"init", "-q"});
  fs::create_directories(cli.path("HOME"));
  const std::string history = cli.path("HISTORY");
  {
    // A user with no git identity, in a shell that points git elsewhere.
    const ScopedVariables variables({{"GIT_DIR", elsewhere + "/.git"},
                                     {"GIT_WORK_TREE", elsewhere},
                                     {"GIT_INDEX_FILE", elsewhere + "/.git/other-index"},
                                     {"GIT_CONFIG_COUNT", "1"},
                                     {"GIT_CONFIG_KEY_0", "core.worktree"},
                                     {"GIT_CONFIG_VALUE_0", elsewhere},
                                     {"HOME", cli.path("HOME")},
                                     {"XDG_CONFIG_HOME", std::nullopt},
                                     {"EMAIL", std::nullopt}});
    ASSERT_EQ(cli.run({"backup", "--history", history}), cli::done) << cli.err();
    ASSERT_EQ(cli.run({"history", "--history", history}), cli::done) << cli.err();
    EXPECT_NE(cli.machine.stdoutText().find("COM1: the configuration as first backed up"), std::string::npos);
  }
  // The scope has ended and the variables are restored, so these questions reach the repository
  // they name.
  EXPECT_EQ(commitCount(history), 1);
  EXPECT_EQ(git(history, {"log", "-1", "--format=%an <%ae>"}), "pbxcon-cli <pbxcon-cli@localhost>\n");
  EXPECT_EQ(commitCount(elsewhere), 0);
  EXPECT_FALSE(fs::exists(elsewhere + "/.git/other-index"));
  const std::string config = git(history, {"config", "--local", "--list"});
  // The author checked above must therefore come from the backup's own call to git and not from a
  // stored setting.
  EXPECT_EQ(config.find("user."), std::string::npos) << config;
  EXPECT_EQ(config.find("worktree"), std::string::npos) << config;
}

TEST(CliHistory, ARepositoryPbxconDidNotMakeIsUsedOnlyWhenAdopted) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    std::vector<std::string> options;
    int code;
    const char* message;  // a part of the error; empty for none
    // Counts the commits already there: the foreign repository starts with one, so adopting it
    // gives 2 and refusing it leaves 1.
    int commits;          // in the repository afterwards
  };
  const auto someoneElses = [](const std::string& directory) {
    git(directory, {"init", "-q"});
    commitAsSomeone(directory, "README", "notes\n");
    // Left uncommitted and without a final line break, so adoption meets an attributes file with
    // content of its own.
    std::ofstream(fs::path(directory) / ".gitattributes") << "*.txt text";
  };
  const std::vector<Case> cases{
      {"someone else's", someoneElses, {}, cli::badUsage, "pbxcon did not make; give --history-adopt", 1},
      {"someone else's, adopted", someoneElses, {"--history-adopt"}, cli::done, "", 2},
      {"an older pbxcon's",
       [](const std::string& directory) {
         git(directory, {"init", "-q"});
         // This driver setting is enough for the repository to be accepted without
         // --history-adopt, though pbxcon.history isn't set. The old command doesn't end in
         // --textconv, so the check on the setting below passes only if the backup has rewritten
         // it.
         git(directory, {"config", "diff.pbxcon.textconv", "'/old/pbxcon-cli' show"});
       },
       {},
       cli::done,
       "",
       1},
      {"a .git that git passes over",
       [](const std::string& directory) { fs::create_directories(directory + "/.git"); },
       {},
       cli::fileError,
       "/.git is there, but git takes it for no repository",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CliMachine cli;
    const std::string history = cli.path("HISTORY");
    fs::create_directories(history);
    c.make(history);
    std::vector<std::string> arguments{"backup", "--history", history};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(cli.run(arguments), c.code) << cli.err();
    // An empty message is found at position 0, so the check passes for cases that expect no error.
    EXPECT_NE(cli.err().find(c.message), std::string::npos) << cli.err();
    EXPECT_EQ(commitCount(history), c.commits);
    // Refused repositories end here, since the marks checked below are set when a backup succeeds.
    if (c.code != cli::done) continue;
    EXPECT_EQ(git(history, {"config", "--local", "pbxcon.history"}), "true\n");
    EXPECT_TRUE(git(history, {"config", "diff.pbxcon.textconv"}).ends_with(" show --textconv\n"));
    EXPECT_NE(git(history, {"show", "HEAD:.gitattributes"}).find("*.IC -text diff=pbxcon\n"),
              std::string::npos);
    // Once marked, a history needs no adoption.
    cli.line.exchange().image().record(2).setLineKind(
        cli.line.exchange().image().record(2).lineKind() == 1 ? 0 : 1);
    // Run without the case's options: for the adopted repository this shows that --history-adopt
    // was needed just once.
    EXPECT_EQ(cli.run({"backup", "--history", history}), cli::done) << cli.err();
    EXPECT_EQ(commitCount(history), c.commits + 1);
  }
}

// The disk fills while git init writes: a file size limit makes every write
// past a few bytes fail, as a full disk does.
TEST(CliHistory, AFailedFirstInitLeavesNoRepositoryBehind) {
  struct Case {
    const char* what;
    bool directoryThere;
  };
  // The two cases differ in what must remain: a directory the backup made is removed again, while
  // one that was there stays, but empty.
  for (const Case c : {Case{"a directory to be made", false}, Case{"an empty directory", true}}) {
    SCOPED_TRACE(c.what);
    CliMachine cli;
    const std::string history = cli.path("HISTORY");
    if (c.directoryThere) fs::create_directories(history);
    {
      rlimit old{};
      ::getrlimit(RLIMIT_FSIZE, &old);
      rlimit tight = old;
      // Only the soft limit is lowered. The hard one stays, so the old value can be restored
      // without special rights.
      tight.rlim_cur = 16;
      // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, the write
      // fails with an error instead, and both the limit and the ignoring carry over to programs
      // started from here, such as git.
      const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
      ::setrlimit(RLIMIT_FSIZE, &tight);
      const int code = cli.run({"backup", "--history", history});
      ::setrlimit(RLIMIT_FSIZE, &old);
      // Limit and signal are restored before the first check, because a failing check writes
      // output that the limit could cut off.
      std::signal(SIGXFSZ, oldSignal);
      EXPECT_EQ(code, cli::fileError) << cli.err();
    }
    EXPECT_NE(cli.err().find("git init"), std::string::npos) << cli.err();
    EXPECT_EQ(fs::exists(history), c.directoryThere);
    EXPECT_TRUE(!c.directoryThere || fs::is_empty(history));
    // The same command must now work, which a half-made .git left behind could prevent.
    ASSERT_EQ(cli.run({"backup", "--history", history}), cli::done) << cli.err();
    EXPECT_EQ(commitCount(history), 1);
  }
}

TEST(CliHistory, AFileThatIsNoConfigurationIsShownInOneLineAndGitLogGoesOn) {
  // git starts the driver as a process of its own, so running the command inside the test isn't
  // enough and the built program is needed.
  const std::string program = binaryDir() + "/pbxcon-cli";
  ASSERT_TRUE(fs::exists(program)) << program;
  CliMachine cli;
  const std::string history = cli.path("HISTORY");
  ASSERT_EQ(cli.run({"backup", "--history", history}), cli::done) << cli.err();
  // The name ends in .IC, so the pattern in .gitattributes hands this file to the driver although
  // it holds 12 bytes of plain text.
  commitAsSomeone(history, "NOTES.IC", "not a config");

  // With --textconv an unreadable file gives one line and success, as git would abandon the whole
  // log if its driver failed. Without the option, the same file is an error.
  ASSERT_EQ(cli.run({"show", "--textconv", history + "/NOTES.IC"}), cli::done) << cli.err();
  EXPECT_EQ(cli.machine.stdoutText(), "not a pbxcon configuration file (12 bytes)\n");
  EXPECT_EQ(cli.run({"show", history + "/NOTES.IC"}), cli::fileError);

  // git runs the driver as the backup set it, here the built program.
  git(history, {"config", "diff.pbxcon.textconv", "'" + program + "' show --textconv"});
  const cli::GitResult log = cli::runGit(history, {"log", "-p"});
  EXPECT_EQ(log.status, 0) << log.err;
  EXPECT_NE(log.out.find("+not a pbxcon configuration file (12 bytes)\n"), std::string::npos) << log.out;
  // The log runs from the newest commit back, so the backup's configuration comes after NOTES.IC.
  // Finding its lines shows that git got past the odd file.
  EXPECT_NE(log.out.find("+Line"), std::string::npos) << "the configuration in words:\n" << log.out;
}

}  // namespace
