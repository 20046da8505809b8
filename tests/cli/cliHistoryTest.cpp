#include <gtest/gtest.h>

#include <string>

#include "cli/cliMachine.h"
#include "cli/cliOptions.h"
#include "cli/gitCommand.h"
#include "config/exchangeImage.h"

// The configuration history kept by backup --history in a real git
// repository, on the test machine against the simulated exchange.

namespace {

using namespace clitest;

std::string git(const std::string& directory, const std::vector<std::string>& arguments) {
  const cli::GitResult result = cli::runGit(directory, arguments);
  EXPECT_TRUE(result.ok()) << result.reason();
  return result.out;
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
  for (int night = 0; night < 30; ++night) {
    ASSERT_EQ(cli.run({"backup", "--history", history}), cli::done) << cli.err();
  }
  EXPECT_EQ(git(history, {"rev-list", "--count", "HEAD"}), "1\n");
  const std::string first = git(history, {"rev-parse", "HEAD"}).substr(0, 40);
  EXPECT_EQ(git(history, {"ls-files"}), ".gitattributes\nCOM1.IC\n");
  EXPECT_NE(git(history, {"config", "diff.pbxcon.textconv"}).find(" show"), std::string::npos);

  // Line 23 (record 2) gets another device on the exchange.
  config::ExchangeImage& image = cli.line.exchange().image();
  image.record(2).setLineKind(image.record(2).lineKind() == 1 ? 0 : 1);
  ASSERT_EQ(cli.run({"backup", "--history", history}), cli::done) << cli.err();
  ASSERT_EQ(cli.run({"backup", "--history", history}), cli::done) << cli.err();
  EXPECT_EQ(git(history, {"rev-list", "--count", "HEAD"}), "2\n");
  const std::string message = git(history, {"log", "-1", "--format=%B"});
  EXPECT_NE(message.find("Line 23:\n  Device: "), std::string::npos) << message;

  // Commits are dated by the machine's clock, which stands at 1995-06-12.
  ASSERT_EQ(cli.run({"history", "--history", history}), cli::done) << cli.err();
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
  EXPECT_EQ(cli.machine.readFile("BACK.IC"), git(history, {"show", first + ":COM1.IC"}));
}

}  // namespace
