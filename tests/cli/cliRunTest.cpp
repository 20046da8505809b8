#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/cliFiles.h"
#include "cli/cliMachine.h"
#include "cli/cliOptions.h"
#include "cli/cliProgram.h"
#include "config/imageLayout.h"
#include "console/consoleFixture.h"
#include "exchange/exchangeFault.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "session/configurationFile.h"
#include "settings/textField.h"
#include "support/exchangeLine.h"
#include "ui/dialogs/listBox.h"
#include "ui/windows/popupArea.h"

// The command-line program run on a test machine as cron or a user runs it,
// against the simulated exchange on COM1, and beside it the console doing
// the same on a machine of its own.

namespace {

using namespace clitest;
namespace fs = std::filesystem;

constexpr std::uint8_t enter = 13;
// What every run that opened the line ends with.
const Bytes closingMessage = {0xDD, 0x01, 0x00, 0x00, 0x00, 0x00};
const Bytes closingFrames = {0x03, 0xDD, 0x01, 0x00, 0x83, 0x00, 0x00, 0x00};

// The console's own fetch, then (with `load`) a load of that file and a
// send, on a machine of its own against the same exchange; returns the
// console's machine so that the test reads its files and line.
struct ConsoleRun {
  apptest::Console console;
  support::ExchangeLine line{console.machine(), 1};

  void fetchAndLogIn() {
    console.withLanguage().withSettings(storedSettings());
    sim::Driver& user = console.keepStartupFetch().start();
    app::Program& program = console.program();
    user.runUntil([&] { return program.session.statusShown; }, "the fetch's status box");
    user.runUntil([&] { return !program.session.statusShown && ui::popupOpen(); },
                  "the exchange information");
    user.key(enter);
    user.runUntil([&] { return !program.session.statusShown && !ui::popupOpen(); }, "the end of the fetch");
    user.altKey('e');
    user.key('l');
    user.typeText(password);
    user.key(enter);
  }

  void save(const std::string& name) {
    sim::Driver& user = console.driver();
    user.altKey('f');
    user.key('s');
    user.typeText(name);
    user.key(enter);
  }

  // Loads NAME.IC with the file selector and sends it.
  void loadAndSend(const std::string& name) {
    sim::Driver& user = console.driver();
    user.altKey('f');
    user.key('l');
    user.runUntil([] { return ui::ListBox::hasCurrent() && ui::ListBox::current().count > 0; },
                  "the file list");
    const ui::ListBox& list = ui::ListBox::current();
    std::string item = name;
    item.resize(8, ' ');
    item += ".IC";
    int at = -1;
    for (int i = 0; i < list.count; ++i) {
      if (item == list.items[i]) at = i;
    }
    ASSERT_GE(at, 0) << "no " << item << " in the file list";
    for (int i = list.selection; i < at; ++i) user.extendedKey(pc::Keyboard::DOWN);
    user.key(enter);
    user.runUntil([] { return ui::popupOpen(); }, "the exchange information after the load");
    user.key(enter);
    app::Program& program = console.program();
    program.image.modified = true;
    user.altKey('f');
    user.key('d');
    user.runUntil([&] { return !program.image.modified; }, "the last acknowledgement");
    user.advanceMs(10);
  }
};

TEST(CliRun, FetchWritesWhatTheConsolesSaveWritesAndTheCounters) {
  ConsoleRun console;
  console.fetchAndLogIn();
  console.save("BACKUP");
  const Bytes saved = bytesOf(console.console.machine().readFile("BACKUP.IC"));
  ASSERT_EQ(saved.size(), session::configurationFileSize);

  CliMachine cli;
  ASSERT_EQ(cli.run({"fetch", "-o", cli.path("NIGHTLY.IC"), "--counters", cli.path("NIGHTLY.CNT")}),
            cli::done)
      << cli.err();
  EXPECT_EQ(bytesOf(cli.machine.readFile("NIGHTLY.IC")), saved);
  // The counters file: the header and the counters the exchange sent.
  const Bytes counters = bytesOf(cli.machine.readFile("NIGHTLY.CNT"));
  ASSERT_EQ(counters.size(), cli::countersFileSize);
  EXPECT_TRUE(std::equal(counters.begin(), counters.begin() + config::headerSize, saved.begin()));
  EXPECT_EQ(cli.err(), "") << "a run without a terminal shows no progress";
}

TEST(CliRun, SendPutsTheConsolesBytesOnTheWire) {
  // A configuration with one line's kind changed, saved by the console.
  ConsoleRun console;
  console.fetchAndLogIn();
  app::Program& program = console.console.program();
  program.image.record(2).setLineKind(program.image.record(2).lineKind() == 1 ? 0 : 1);
  console.save("CHANGED");
  const std::string file = console.console.machine().readFile("CHANGED.IC");
  console.loadAndSend("CHANGED");
  const Bytes consoleWire = wire(console.line.peer());

  CliMachine cli;
  cli.machine.writeFile("CHANGED.IC", file);
  ASSERT_EQ(cli.run({"send", cli.path("CHANGED.IC"), "--password-file", cli.passwordFile()}), cli::done)
      << cli.err();
  cli.machine.machine().delay(10);
  // The console's send, then the closing message it sends as it leaves.
  Bytes expectedWire = consoleWire;
  expectedWire.insert(expectedWire.end(), closingFrames.begin(), closingFrames.end());
  EXPECT_EQ(wire(cli.line.peer()), expectedWire);
  // The exchange holds the file's records (the 8 lines of its model) and its
  // header, but for the language number that a send sets.
  Bytes expected = bytesOf(file), held = configurationOf(cli.line.exchange().image());
  const std::size_t sent = config::recordsOffset + 8 * config::recordSize;
  expected.resize(sent);
  held.resize(sent);
  for (std::size_t i = config::header::languageNumber; i < config::header::languageNumber + 2; ++i)
    held[i] = expected[i];
  EXPECT_EQ(held, expected);
}

TEST(CliRun, FailuresEndWithTheirCodeAndChangeNothing) {
  struct Case {
    const char* what;
    std::vector<exchange::Fault> faults;
    int model;  // of the exchange; the file is of model 1
    bool passwordRight;
    int code;
    bool exchangeHearsNothing;
  };
  const exchange::Fault silent{exchange::FaultKind::silent, exchange::Fault::anyCommand,
                               exchange::Fault::always};
  const exchange::Fault refuse{exchange::FaultKind::refuse, 2, exchange::Fault::always};
  const Case cases[] = {
      {"a silent exchange", {silent}, 1, true, cli::noAnswer, false},
      {"a refusal", {refuse}, 1, true, cli::refused, false},
      {"another model", {}, 5, true, cli::otherModel, false},
      {"a wrong password", {}, 1, false, cli::accessDenied, true},
  };
  // The file: the factory configuration of the default model.
  CliMachine source;
  ASSERT_EQ(source.run({"fetch", "-o", source.path("A.IC")}), cli::done) << source.err();
  const std::string file = source.machine.readFile("A.IC");

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CliMachine cli({c.model, std::nullopt, c.faults});
    cli.machine.writeFile("A.IC", file);
    const Bytes before = configurationOf(cli.line.exchange().image());
    const std::string pw = cli.passwordFile(c.passwordRight ? "SECRET\n" : "secret\n");
    EXPECT_EQ(cli.run({"send", cli.path("A.IC"), "--password-file", pw}), c.code) << cli.err();
    // The last byte written is still on its way.
    cli.machine.machine().delay(10);
    EXPECT_EQ(configurationOf(cli.line.exchange().image()), before);
    const auto& heard = cli.line.exchange().received();
    const bool wrote =
        std::any_of(heard.begin(), heard.end(), [](const Bytes& m) { return m[0] == 7 || m[0] == 9; });
    EXPECT_FALSE(wrote) << "a record or the header was sent";
    if (c.exchangeHearsNothing) {
      EXPECT_TRUE(heard.empty());
    } else {
      ASSERT_FALSE(heard.empty());
      EXPECT_EQ(heard.back(), closingMessage) << "a run that opened the line ends with the closing message";
    }
    EXPECT_NE(cli.err(), "") << "the failure is told";
    // A fetch that fails leaves no file behind.
    if (c.code == cli::noAnswer || c.code == cli::refused) {
      cli.line.exchange().forgetReceived();
      EXPECT_EQ(cli.run({"fetch", "-o", cli.path("B.IC")}), c.code);
      EXPECT_FALSE(cli.machine.fileExists("B.IC"));
      cli.machine.machine().delay(10);
      ASSERT_FALSE(heard.empty());
      EXPECT_EQ(heard.back(), closingMessage);
    }
  }
}

TEST(CliRun, ThePasswordIsAskedOnTheTerminalOrRefusedFromAFileOthersCanRead) {
  CliMachine cli;
  ASSERT_EQ(cli.run({"fetch", "-o", cli.path("A.IC")}), cli::done);
  const std::size_t heard = cli.line.exchange().received().size();

  // Without a terminal and without a file there is nobody to ask.
  EXPECT_EQ(cli.run({"send", cli.path("A.IC")}), cli::accessDenied);
  // A password file the group may read is no secret.
  const std::string pw = cli.passwordFile();
  fs::permissions(pw, fs::perms::group_read, fs::perm_options::add);
  EXPECT_EQ(cli.run({"send", cli.path("A.IC"), "--password-file", pw}), cli::accessDenied);
  EXPECT_NE(cli.err().find("chmod 600"), std::string::npos) << cli.err();
  EXPECT_EQ(cli.line.exchange().received().size(), heard) << "nothing went to the exchange";

  // On a terminal the password is typed.
  cli.machine.console().setSecretAnswers({password});
  EXPECT_EQ(cli.run({"send", cli.path("A.IC")}), cli::done) << cli.err();
  EXPECT_NE(cli.err().find("Access password: "), std::string::npos);
}

TEST(CliRun, AProgressLineOnlyOnATerminal) {
  CliMachine cli;
  cli.machine.console().setTerminal(true);
  ASSERT_EQ(cli.run({"fetch", "-o", cli.path("A.IC")}), cli::done);
  const std::string& err = cli.err();
  EXPECT_NE(err.find(" of 8"), std::string::npos) << err;
  // The line is cleared at the end, leaving the terminal as it was.
  EXPECT_TRUE(err.ends_with("\r\x1b[K")) << err;
}

TEST(CliRun, UsageErrorsAndHelp) {
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"frobnicate"},
      {"fetch"},
      {"fetch", "-o"},
      {"fetch", "-o", "A.IC", "extra"},
      {"send"},
      {"send", "A.IC", "--csv"},
      {"report", "--port", "/dev/x", "--counters", "C"},
      {"report", "--line", "0"},
      {"report", "--cost", "-1"},
      {"report", "--cost", "nan"},
      {"report", "--currency", "much too long a currency"},
      {"diff", "A.IC"},
      {"diff", "--live", "--port", "/dev/x"},
      {"show", "A.IC", "--password", "x"},
  };
  for (const auto& args : wrong) {
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    SCOPED_TRACE(joined);
    CliMachine cli;
    EXPECT_EQ(cli.run(args), cli::badUsage);
    EXPECT_NE(cli.err().find("Try 'pbxcon-cli help'"), std::string::npos);
    EXPECT_TRUE(cli.line.exchange().received().empty());
  }
  CliMachine cli;
  EXPECT_EQ(cli.run({"--help"}), cli::done);
  EXPECT_NE(cli.machine.stdoutText().find("Exit codes:"), std::string::npos);
}

}  // namespace

namespace {

// A 24-line exchange with four trunk cards of ten positions: the report
// covers the 24 extensions and the 40 trunk positions, one CSV row each.
TEST(CliRun, ReportAsCsvFromACountersFile) {
  CliMachine cli({8, std::nullopt, {}});
  ASSERT_EQ(cli.run({"fetch", "-o", cli.path("A.IC"), "--counters", cli.path("A.CNT")}), cli::done);
  std::string counters = cli.machine.readFile("A.CNT");
  for (int i = 0; i < config::lineCount; ++i) {
    counters[config::headerSize + 2 * i] = static_cast<char>(i * 10);
    counters[config::headerSize + 2 * i + 1] = static_cast<char>(i == 63 ? 1 : 0);
  }
  cli.machine.writeFile("A.CNT", counters);

  ASSERT_EQ(cli.run({"report", "--counters", cli.path("A.CNT"), "--csv", "--cost", "0.25", "-o",
                     cli.path("R.CSV")}),
            cli::done)
      << cli.err();
  const std::string csv = cli.machine.readFile("R.CSV");
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < csv.size();) {
    const std::size_t end = csv.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "every row ends with CR LF";
    rows.push_back(csv.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(rows.size(), 1u + 24 + 40) << csv;
  EXPECT_EQ(rows[0], "line,units,cost");
  EXPECT_EQ(rows[1], "21,0,0.00");
  EXPECT_EQ(rows[2], "22,10,2.50");
  EXPECT_EQ(rows[24], "44,230,57.50");
  EXPECT_EQ(rows[25], "51,240,60.00");
  // Counter 630 kept as its low byte and a high byte of 1: 118 + 256.
  EXPECT_EQ(rows[64], "90,374,93.50");

  // One line alone, and a line the exchange does not have.
  ASSERT_EQ(cli.run({"report", "--counters", cli.path("A.CNT"), "--csv", "--line", "22", "--cost", "1"}),
            cli::done);
  EXPECT_TRUE(cli.machine.stdoutText().ends_with("line,units,cost\r\n22,10,10.00\r\n"))
      << cli.machine.stdoutText();
  EXPECT_EQ(cli.run({"report", "--counters", cli.path("A.CNT"), "--line", "45"}), cli::badUsage);

  // A currency typed in UTF-8 goes into the report in the code page: its
  // characters count, not its bytes, and one the code page lacks shows as '?'.
  ASSERT_EQ(cli.run({"report", "--counters", cli.path("A.CNT"), "--line", "22", "--cost", "1", "--currency",
                     "\xE2\x82\xAC F\xC3\xBC\xC3\x9F"
                     "e F\xC3\xBC\xC3\x9F"
                     "e"}),
            cli::done)
      << cli.err();
  EXPECT_NE(cli.machine.stdoutText().find("? F\x81\xE1"
                                          "e F\x81\xE1"
                                          "e"),
            std::string::npos)
      << cli.machine.stdoutText();
}

}  // namespace

namespace {

// A file of the old, shorter form is converted in memory onto what the
// exchange holds and sent; the file itself stays as it was.
TEST(CliRun, AnOldFileIsConvertedInMemoryAndSent) {
  CliMachine cli;
  ASSERT_EQ(cli.run({"fetch", "-o", cli.path("A.IC")}), cli::done);
  const std::string current = cli.machine.readFile("A.IC");
  std::string old = current.substr(0, config::shortHeaderSize);
  for (int i = 0; i < config::lineCount; ++i) {
    std::string record =
        current.substr(config::recordsOffset + i * config::recordSize, config::shortRecordToExchange);
    if (i == 3) record[config::record::lineKind] = record[config::record::lineKind] == 1 ? 0 : 1;
    old += record;
  }
  ASSERT_EQ(old.size(), session::oldConfigurationFileSize);
  cli.machine.writeFile("OLD.IC", old);

  ASSERT_EQ(cli.run({"send", cli.path("OLD.IC"), "--password-file", cli.passwordFile()}), cli::done)
      << cli.err();
  cli.machine.machine().delay(10);
  EXPECT_EQ(cli.machine.readFile("OLD.IC"), old);
  const auto held = cli.line.exchange().image().record(3).bytes();
  EXPECT_EQ(
      std::string(held.begin(), held.begin() + config::shortRecordToExchange),
      old.substr(config::shortHeaderSize + 3 * config::shortRecordToExchange, config::shortRecordToExchange));
}

}  // namespace
