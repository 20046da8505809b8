/*
 * Runs pbxcon-cli commands one after another on a simulated machine and checks what they leave
 * behind: exit codes, printed text, files, and the readings in the ledger database. A typical test
 * sets the exchange's counters and the machine's clock, runs a command that takes a reading, then
 * reads the ledger back directly or through a ledger command. The order of these steps matters,
 * because a run records the counters and the time as they stand at that moment. The option tests
 * at the end check which command lines are refused: one calls the parser alone, the other does
 * whole runs and tells the cases apart by exit code.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/cliMachine.h"
#include "cli/cliOptions.h"
#include "config/exchangeImage.h"
#include "ledger/ledgerFile.h"
#include "session/configurationFile.h"

// The readings that fetch, report and counters reset keep in the ledger,
// and the ledger's own commands, on the test machine against the simulated
// exchange.

namespace {

using namespace clitest;
namespace fs = std::filesystem;

// A ledger that cannot be opened or read is recorded as a test failure and gives an empty list.
// The test goes on after that, so callers assert the size before they index.
std::vector<ledger::Reading> readingsIn(const std::string& path) {
  std::string error;
  auto file = ledger::LedgerFile::open(path, false, error);
  EXPECT_TRUE(file) << error;
  if (!file) return {};
  auto readings = file->readings("", error);
  EXPECT_TRUE(readings) << error;
  return readings ? *readings : std::vector<ledger::Reading>{};
}

// Adds `units` to every counter the simulated exchange keeps; the first
// call starts them from 0.
void useUnits(CliMachine& cli, unsigned units, bool first = false) {
  config::ExchangeImage& image = cli.line.exchange().image();
  // With `first` the old value is dropped, so the expected numbers are known: 100 with `first`,
  // then 5, gives 105 on a line that the exchange has not counted on itself.
  for (int i = 0; i < config::lineCount; ++i)
    image.setChargeCounter(i, (first ? 0 : image.chargeCounter(i)) + units);
}

// The clock stands still at 20:00:00 until the next call, so readings taken by different runs on
// one day carry the same time.
void setDay(CliMachine& cli, int day) {
  cli.machine.machine().dos().setFixedTime(pc::DosDateTime{2026, 3, day, 20, 0, 0});
}

TEST(CliLedger, FetchReportAndResetsAreRecordedAndReportedPerDay) {
  CliMachine cli;
  // The runs below name no ledger, and this is the file they write to.
  const std::string ledgerPath = cli.path("PBXCON.DB");
  useUnits(cli, 100, true);
  setDay(cli, 1);
  ASSERT_EQ(cli.run({"fetch", "-o", cli.path("A.IC")}), cli::done) << cli.err();
  useUnits(cli, 5);
  setDay(cli, 2);
  // The output goes to a file, and the reset needs the password file because there is no terminal
  // to ask on.
  ASSERT_EQ(cli.run({"report", "--reset", "--password-file", cli.passwordFile(), "-o", cli.path("R.TXT")}),
            cli::done)
      << cli.err();
  useUnits(cli, 7);
  setDay(cli, 3);
  ASSERT_EQ(cli.run({"counters", "reset", "--line", "22", "--password-file", cli.passwordFile()}), cli::done)
      << cli.err();

  const auto readings = readingsIn(ledgerPath);
  // The fetch leaves one reading. Each of the two resets leaves two: the counters as read just
  // before it, then the state after it, which makes 1 + 2 + 2 = 5.
  ASSERT_EQ(readings.size(), 5u);
  const std::vector kinds{ledger::Kind::reading, ledger::Kind::reading, ledger::Kind::reset,
                          ledger::Kind::reading, ledger::Kind::reset};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(readings[i].kind, kinds[i]) << i;
    // Without --exchange the readings are filed under the name of the port.
    EXPECT_EQ(readings[i].exchange, "COM1");
    EXPECT_FALSE(readings[i].counters.empty());
  }
  EXPECT_EQ(readings[0].takenAt, "2026-03-01 20:00:00");
  EXPECT_EQ(readings[0].counters.front().value, 100u);
  // The reset leaves line 22 at 0 and the others as last read (the exchange
  // counts calls of its own meanwhile).
  const auto value = [&](std::size_t reading, int line) {
    // Looks the line up by its number rather than its position. A line that is missing fails the
    // test, and the 0u keeps the lambda's deduced return type the same on both paths.
    for (const ledger::LineCounter& c : readings[reading].counters) {
      if (c.line == line) return c.value;
    }
    ADD_FAILURE() << "no line " << line;
    return 0u;
  };
  // Reading 3 is the one taken just before this reset, so it is the base for the lines that were
  // not reset.
  for (const ledger::LineCounter& c : readings[4].counters)
    EXPECT_EQ(c.value, c.line == 22 ? 0u : value(3, c.line)) << c.line;

  // --from limits the rows shown, not the readings used: day 2 still needs the reading of day 1 as
  // its base, 105 - 100 = 5 when the exchange adds no calls. The expected values are taken from
  // the readings because it may add some.
  ASSERT_EQ(cli.run({"ledger", "report", "--by", "day", "--csv", "--from", "2026-03-02"}), cli::done)
      << cli.err();
  const std::string csv = cli.machine.stdoutText();
  // Day 2 counts from the first reading; day 3 from the reset to 0.
  EXPECT_NE(csv.find("COM1,2026-03-02,21," + std::to_string(value(1, 21) - value(0, 21)) + ","),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("COM1,2026-03-03,22," + std::to_string(value(3, 22)) + ","), std::string::npos) << csv;
  EXPECT_EQ(csv.find("2026-03-01"), std::string::npos) << csv;
}

TEST(CliLedger, ALedgerThatCannotBeWrittenStopsAResetButNotTheOutput) {
  CliMachine cli;
  useUnits(cli, 40, true);
  cli.machine.writeFile("RO.DB", "");
  // Replaces all permissions, leaving a file that can be read but not written. It has to exist
  // first, so it is written before this.
  fs::permissions(cli.path("RO.DB"), fs::perms::owner_read);
  EXPECT_EQ(cli.run({"report", "--reset", "--password-file", cli.passwordFile(), "--ledger",
                     cli.path("RO.DB"), "-o", cli.path("R.TXT")}),
            cli::fileError);
  // The order inside the command is what counts here: the report is written, recording fails, and
  // the reset is then left out, since it would wipe units that no ledger holds.
  EXPECT_NE(cli.err().find("no counter was reset"), std::string::npos) << cli.err();
  EXPECT_FALSE(cli.machine.readFile("R.TXT").empty()) << "the report was written";
  EXPECT_EQ(cli.line.exchange().image().chargeCounter(0), 40u);

  // A fetch in the same position still delivers the whole configuration file, and only the exit
  // code and the message tell of the ledger.
  EXPECT_EQ(cli.run({"fetch", "-o", cli.path("A.IC"), "--ledger", cli.path("RO.DB")}), cli::fileError);
  EXPECT_EQ(cli.machine.readFile("A.IC").size(), session::configurationFileSize);
}

TEST(CliLedger, ImportTakesCountersFilesAtTheirModificationTimes) {
  CliMachine cli;
  useUnits(cli, 10, true);
  ASSERT_EQ(cli.run({"fetch", "-o", cli.path("A.IC"), "--counters", cli.path("OLD.CNT")}), cli::done);
  useUnits(cli, 3);
  ASSERT_EQ(cli.run({"fetch", "-o", cli.path("A.IC"), "--counters", cli.path("NEW.CNT")}), cli::done);
  // The import dates a reading by the host file's modification time, so the machine's simulated
  // clock plays no part in this test.
  const auto now = fs::file_time_type::clock::now();
  // NEW.CNT becomes 40 days old and OLD.CNT 80, though both were written moments ago. The import
  // below names the newer one first, so the order in the ledger has to come from the times.
  fs::last_write_time(cli.path("NEW.CNT"), now - std::chrono::hours(24 * 40));
  fs::last_write_time(cli.path("OLD.CNT"), now - std::chrono::hours(24 * 80));
  cli.machine.writeFile("BAD.CNT", "short");
  const std::string ledgerPath = cli.path("OLD.DB");

  // The good file stands before the bad one, so an import that stored file by file would already
  // have kept it when it met the bad one.
  EXPECT_EQ(cli.run({"ledger", "import", cli.path("NEW.CNT"), cli.path("BAD.CNT"), "--ledger", ledgerPath}),
            cli::fileError);
  EXPECT_NE(cli.err().find("nothing was imported"), std::string::npos) << cli.err();
  ASSERT_EQ(cli.run({"ledger", "import", cli.path("NEW.CNT"), cli.path("OLD.CNT"), "--ledger", ledgerPath,
                     "--exchange", "office", "--cost", "0.5"}),
            cli::done)
      << cli.err();
  EXPECT_NE(cli.err().find("pbxcon-cli: imported 2 readings; skipped 0 readings the ledger held already\n"),
            std::string::npos)
      << cli.err();
  // The same files again, one of them twice: nothing new.
  ASSERT_EQ(cli.run({"ledger", "import", cli.path("OLD.CNT"), cli.path("NEW.CNT"), cli.path("OLD.CNT"),
                     "--ledger", ledgerPath, "--exchange", "office", "--cost", "0.5"}),
            cli::done)
      << cli.err();
  // A file named twice in one command counts as skipped each time, hence 3 for two distinct files.
  EXPECT_NE(cli.err().find("imported 0 readings; skipped 3 readings the ledger held already"),
            std::string::npos)
      << cli.err();
  const auto readings = readingsIn(ledgerPath);
  ASSERT_EQ(readings.size(), 2u);
  // The times are text with the year first and fixed widths, so comparing the strings compares the
  // times.
  EXPECT_LT(readings[0].takenAt, readings[1].takenAt);
  EXPECT_EQ(readings[1].counters.front().value, 13u);
  // The cost of a unit is kept in whole millionths: 0.5 becomes 500000.
  EXPECT_EQ(readings[1].costMicros, 500000);
  ASSERT_EQ(cli.run({"ledger", "report", "--json", "--ledger", ledgerPath, "--exchange", "office"}),
            cli::done);
  // The counters went from 10 to 13, so 3 units at 0.5 each cost 1.50.
  EXPECT_NE(cli.machine.stdoutText().find("\"units\": 3, \"cost\": 1.50"), std::string::npos)
      << cli.machine.stdoutText();
  EXPECT_EQ(cli.run({"ledger", "report", "--ledger", cli.path("MISSING.DB")}), cli::fileError);
}

TEST(CliLedger, TheExchangesAreListedAndAnUnknownOneOrADamagedRowIsAnError) {
  CliMachine cli;
  useUnits(cli, 10, true);
  setDay(cli, 1);
  ASSERT_EQ(cli.run({"fetch", "-o", cli.path("A.IC")}), cli::done) << cli.err();
  setDay(cli, 4);
  ASSERT_EQ(cli.run({"fetch", "-o", cli.path("A.IC"), "--exchange", "depot"}), cli::done) << cli.err();
  // The same exchange at the same fixed time again: unlike an import, a fetch is not skipped, and
  // the listing shows 2 readings for depot.
  ASSERT_EQ(cli.run({"fetch", "-o", cli.path("A.IC"), "--exchange", "depot"}), cli::done) << cli.err();

  ASSERT_EQ(cli.run({"ledger", "exchanges"}), cli::done) << cli.err();
  EXPECT_EQ(cli.machine.stdoutText(),
            "exchange  first reading        last reading         readings\n"
            "COM1      2026-03-01 20:00:00  2026-03-01 20:00:00         1\n"
            "depot     2026-03-04 20:00:00  2026-03-04 20:00:00         2\n");
  // The machine gathers the standard output of all its runs, so the length so far is where the
  // next run's text begins.
  const std::size_t before = cli.machine.stdoutText().size();
  ASSERT_EQ(cli.run({"ledger", "exchanges", "--json"}), cli::done) << cli.err();
  EXPECT_EQ(
      cli.machine.stdoutText().substr(before),
      "{\n  \"exchanges\": [\n"
      "    {\"exchange\": \"COM1\", \"first\": \"2026-03-01 20:00:00\", \"last\": \"2026-03-01 20:00:00\", "
      "\"readings\": 1},\n"
      "    {\"exchange\": \"depot\", \"first\": \"2026-03-04 20:00:00\", \"last\": \"2026-03-04 20:00:00\", "
      "\"readings\": 2}\n  ]\n}\n");

  EXPECT_EQ(cli.run({"ledger", "report", "--exchange", "nosuch"}), cli::badUsage);
  EXPECT_NE(cli.err().find("no readings of the exchange nosuch; it has readings of COM1, depot\n"),
            std::string::npos)
      << cli.err();

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(cli.path("PBXCON.DB").c_str(), &db), SQLITE_OK);
  // Damages the row behind the program's back. The number still fits a 32-bit integer, so it has
  // to be caught as a line number out of range, not as a failed conversion.
  ASSERT_EQ(sqlite3_exec(db, "UPDATE counters SET line = 2000000000 WHERE reading_id = 2 AND line = 21",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Closed before the next run, so that this connection does not hold the database while the
  // program opens it.
  sqlite3_close(db);
  const std::size_t printed = cli.machine.stdoutText().size();
  EXPECT_EQ(cli.run({"ledger", "report"}), cli::fileError);
  EXPECT_NE(cli.err().find(": not a pbxcon ledger, or damaged: reading 2: line 2000000000 is no line"),
            std::string::npos)
      << cli.err();
  EXPECT_EQ(cli.machine.stdoutText().size(), printed) << "no part of a report";
  // A report into a file is written beside it, so the old file stays whole.
  std::ofstream(cli.path("R.CSV"), std::ios::binary) << "the old report\n";
  EXPECT_EQ(cli.run({"ledger", "report", "--csv", "-o", cli.path("R.CSV")}), cli::fileError);
  std::ifstream kept(cli.path("R.CSV"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the old report\n");
}

}  // namespace

namespace {

TEST(CliLedgerOptions, WrongLedgerAndHistoryCommandLinesAreRefused) {
  struct Case {
    std::vector<std::string_view> arguments;
    const char* error;  // a part of the message; empty: accepted
  };
  const std::vector<Case> cases{
      {{"ledger"}, "ledger needs what to do"},
      {{"ledger", "print"}, "ledger needs what to do"},
      {{"ledger", "report", "--by", "week"}, "--by takes day or month"},
      {{"ledger", "report", "--from", "2026-13-01"}, "--from needs a date"},
      {{"ledger", "report", "--from", "2026-03-02", "--to", "2026-03-01"}, "comes after --to"},
      {{"ledger", "report", "--reset"}, "takes no option --reset"},
      {{"ledger", "import"}, "needs counters files"},
      {{"backup"}, "backup needs --history DIR"},
      {{"history", "--since", "yesterday"}, "--since needs a date"},
      {{"send", "--from-history", "HEAD", "A.IC"}, "no file with --from-history"},
      {{"send", "A.IC", "--history", "H"}, "--history only with --from-history"},
      {{"ledger", "report", "--html", "--by=day", "--from", "2026-01-01", "-o", "R.HTML"}, ""},
      {{"ledger", "import", "A.CNT", "B.CNT", "--exchange", "office"}, ""},
      {{"ledger", "exchanges", "A.DB"}, "ledger needs no operand"},
      {{"ledger", "exchanges", "--csv"}, "takes no option --csv"},
      {{"ledger", "exchanges", "--json", "--ledger", "A.DB"}, ""},
      {{"show", "--textconv", "--port", "/dev/ttyS0"}, "reads a file, not --port"},
      {{"history", "--history-adopt"}, "takes no option --history-adopt"},
      {{"backup", "--history", "H", "--history-adopt"}, ""},
      {{"send", "--from-history", "HEAD~2", "--history", "H", "--dry-run"}, ""},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (std::string_view a : c.arguments) joined += std::string(a) + " ";
    SCOPED_TRACE(joined);
    // Fresh for each case, so that no option or message of an earlier row can decide a later one.
    cli::Options options;
    std::string error;
    const bool accepted = cli::parseOptions(c.arguments, options, error);
    // The row's message decides both checks: a refusal must return false and contain that text,
    // while an accepted line must return true.
    EXPECT_EQ(accepted, std::string_view(c.error).empty()) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  cli::Options options;
  std::string error;
  ASSERT_TRUE(cli::parseOptions({"ledger", "import", "A.CNT", "B.CNT"}, options, error));
  EXPECT_EQ(options.command, cli::Command::ledgerImport);
  // The operands of an import are kept in the order they were typed.
  EXPECT_EQ(options.files, (std::vector<std::string>{"A.CNT", "B.CNT"}));
}

// A report's bounds are days of the calendar; a day that no month has is a
// usage error before the ledger is opened.
TEST(CliLedgerOptions, ReportBoundsAreDaysOfTheCalendar) {
  struct Case {
    const char* date;
    bool accepted;
  };
  // The leap-year rule is tried from both sides: 2000 divides by 400 and has a 29 February, 1900
  // divides only by 100 and has none. The last row is a real day, but its month lacks the leading
  // zero.
  const Case cases[] = {
      {"2024-02-29", true},  {"2000-02-29", true},  {"2026-12-31", true},  {"2026-01-01", true},
      {"2025-02-29", false}, {"1900-02-29", false}, {"2026-02-31", false}, {"2026-04-31", false},
      {"2026-13-01", false}, {"2026-00-10", false}, {"2026-01-00", false}, {"2026-1-01", false},
  };
  for (const Case& c : cases) {
    for (const char* option : {"--from", "--to"}) {
      SCOPED_TRACE(std::string(option) + " " + c.date);
      // A new machine for each run, so that the error text searched below comes from this run
      // alone.
      CliMachine cli;
      // The ledger is never created, so no run succeeds and the code shows how far it got:
      // badUsage means the date was refused, fileError that it passed and the opening failed.
      const int code = cli.run({"ledger", "report", option, c.date, "--ledger", cli.path("MISSING.DB")});
      if (c.accepted) {
        EXPECT_EQ(code, cli::fileError) << "refused only for the missing ledger: " << cli.err();
      } else {
        EXPECT_EQ(code, cli::badUsage) << cli.err();
        EXPECT_NE(cli.err().find(std::string(option) + " needs a date, YYYY-MM-DD"), std::string::npos)
            << cli.err();
      }
    }
  }
}

}  // namespace
