/*
 * Checks the SQLite ledger file, the usage worked out from its readings and the text, CSV, JSON
 * and HTML reports. The larger tests take their expectations from generateHistory, which records
 * each day's true units and tariff beside the counter readings, so computeUsage is compared with
 * figures it had no part in; the others use a few hand-written readings with known results. Data
 * goes from add through a reopened file and readings to computeUsage and then a report function.
 * The file tests share a fixture that gives each its own directory, and some alter the file
 * through sqlite3 or its permissions before opening it again.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ledger/generatedHistory.h"
#include "ledger/ledgerFile.h"
#include "ledger/ledgerReport.h"
#include "ledger/reportFormats.h"
#include "ledger/usage.h"

// The ledger file and the usage worked out from it, checked against a
// generated history whose true daily units are known.

namespace {

namespace fs = std::filesystem;
using namespace ledgertest;

// Gives each test an empty directory and a ledger path inside it; the file itself does not exist
// until a test opens the ledger.
class LedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep test processes running side by side out of
    // each other's files. The remove_all below clears what a run that ended before TearDown may
    // have left under the same name.
    directory = fs::temp_directory_path() / ("ledgerTest-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory);
    fs::create_directories(directory);
    path = (directory / "PBXCON.DB").string();
  }
  void TearDown() override {
    // Deleting entries needs write access to the directory that holds them, so the owner's rights
    // are restored before the removal.
    fs::permissions(directory, fs::perms::owner_all);
    fs::remove_all(directory);
  }

  // Opens the ledger at path, creating it if missing, which is what the true allows. Each call
  // makes a new LedgerFile, so a test that calls it again reads what reached the disk and not what
  // an earlier object still holds.
  ledger::LedgerFile openLedger() {
    std::string error;
    auto file = ledger::LedgerFile::open(path, true, error);
    EXPECT_TRUE(file) << error;
    return std::move(*file);
  }

  fs::path directory;
  std::string path;
};

// The true units and cost per period and line, from the generator's record
// of each day.
struct Expected {
  // Costs are in millionths of the currency unit, kept as whole numbers so that sums compare
  // exactly.
  std::int64_t units = 0, costMicros = 0;
};
// Sums the generator's daily units into the rows that computeUsage should give for the same query.
// Each day is priced at its own tariff before it is added: 10 units on 2021-06-30 and 10 on
// 2021-07-01 cost 1200000 + 1500000 micros.
std::map<std::pair<std::string, int>, Expected> expectedUsage(const History& h,
                                                              const ledger::ReportQuery& q) {
  std::map<std::pair<std::string, int>, Expected> out;
  for (const auto& [key, units] : h.units) {
    const auto& [date, line] = key;
    // Dates written as YYYY-MM-DD sort as text in order of time. Both ends of the range are
    // included, and an empty end leaves that side open.
    if ((!q.from.empty() && date < q.from) || (!q.to.empty() && date > q.to)) continue;
    // The first seven characters of a date are its month, "2021-07" for "2021-07-04". The entry is
    // made even for a day of 0 units, so the baseline day and idle lines count as rows too.
    Expected& e = out[{q.by == ledger::Period::day ? date : date.substr(0, 7), line}];
    e.units += units;
    e.costMicros += units * h.tariffMicros.at(date);
  }
  return out;
}

// Takes five years of readings through the file and compares each row with the truth, by day and
// by month, over the whole range and over parts of it.
TEST_F(LedgerTest, FiveYearsOfReadingsGiveTheTrueUnitsAndCostsOfEveryPeriod) {
  const History h = generateHistory();
  // Makes sure that the random history holds the hard cases at all; without wraps and resets the
  // comparison below would pass while proving little. Five new year's days give five resets by
  // pbxcon.
  ASSERT_GT(h.wraps, 10);
  ASSERT_GT(h.unexplainedResets, 3);
  ASSERT_GE(h.resets, 4);
  std::string error;
  {
    // The inner scope ends the writing LedgerFile before the readings are fetched through a second
    // one.
    ledger::LedgerFile file = openLedger();
    ASSERT_TRUE(file.add(h.readings, error)) << error;
  }
  const auto readings = openLedger().readings(historyExchange, error);
  ASSERT_TRUE(readings) << error;
  ASSERT_EQ(readings->size(), h.readings.size());

  // Each bounded range holds a change of tariff: one between two days, 2021-06-30 and 2021-07-01,
  // the other inside a month, so the cost of March 2023 mixes 150000 and 175000 micros a unit.
  const std::vector<ledger::ReportQuery> queries{
      {"", "", ledger::Period::month},
      {"", "", ledger::Period::day},
      {"2021-06-20", "2021-07-10", ledger::Period::day},  // across the first tariff change
      {"2023-02-01", "2023-04-30", ledger::Period::month},
  };
  for (const ledger::ReportQuery& q : queries) {
    SCOPED_TRACE("from '" + q.from + "' to '" + q.to + "' by " +
                 (q.by == ledger::Period::day ? "day" : "month"));
    // The full list of readings is passed even for a bounded range: the units of 2021-06-20 are
    // the rise since the evening of 2021-06-19, a reading that lies before the range.
    const ledger::Usage usage = ledger::computeUsage(*readings, q);
    const auto expected = expectedUsage(h, q);
    // Equal counts catch missing rows, while a row that was not expected makes at() throw below
    // and so fails the test.
    ASSERT_EQ(usage.rows.size(), expected.size());
    for (const ledger::UsageRow& row : usage.rows) {
      const Expected& e = expected.at({row.period, row.line});
      ASSERT_EQ(row.units, e.units) << row.period << " line " << row.line;
      ASSERT_EQ(row.costMicros, e.costMicros) << row.period << " line " << row.line;
    }
    // The generator counts unexplained resets over its whole history without their dates, so the
    // number of notes can be compared for the unbounded queries alone.
    if (q.from.empty()) {
      EXPECT_EQ(usage.notes.size(), static_cast<std::size_t>(h.unexplainedResets));
    }
  }
}

// Reads the CSV back as a program would and compares its row count and sum of units with the
// truth. The readings go straight to computeUsage here, without a file.
TEST_F(LedgerTest, WholeRangeCsvHasEveryRowAndTheNotesNameEachUnexplainedReset) {
  const History h = generateHistory();
  const ledger::Usage usage = ledger::computeUsage(h.readings, {"", "", ledger::Period::day});
  const std::string csv = ledger::reportCsv(usage);
  std::set<std::pair<std::string, int>> seen;
  std::int64_t units = 0, trueUnits = 0;
  // Starts after the heading line; rows end in CR LF, hence the steps of 2.
  std::size_t start = csv.find("\r\n") + 2;
  while (start < csv.size()) {
    const std::size_t end = csv.find("\r\n", start);
    // Ten characters of date and the terminating zero fit in 16; %10 in the scan below keeps to
    // that limit.
    char period[16] = {};
    int line = 0;
    long long rowUnits = 0;
    // A result of 3 means that the literal "office," matched and period, line and units were read;
    // the fields after them are not looked at.
    ASSERT_EQ(std::sscanf(csv.substr(start, end - start).c_str(), "office,%10[0-9-],%d,%lld", period, &line,
                          &rowUnits),
              3)
        << csv.substr(start, end - start);
    // A set drops repeats, so a row written twice in place of another shows as a lower count
    // below.
    seen.insert({period, line});
    units += rowUnits;
    start = end + 2;
  }
  for (const auto& [key, u] : h.units) trueUnits += u;
  EXPECT_EQ(seen.size(), h.units.size());
  EXPECT_EQ(units, trueUnits);

  for (const std::string& note : usage.notes)
    EXPECT_NE(note.find("without a reset by pbxcon"), std::string::npos);
  const std::string text = ledger::reportText(usage);
  EXPECT_NE(text.find("Notes:\n  line "), std::string::npos);
}

// Pins down how a falling counter is read. A wrap adds the way up to 65536, a reset by pbxcon
// starts again from its 0, and a fall that is neither counts the new value as the units used and
// leaves a note.
TEST_F(LedgerTest, FallsOfACounterAreWrapsResetsOrUnexplained) {
  using ledger::Kind;
  struct Case {
    const char* what;
    std::vector<std::pair<Kind, unsigned>> values;
    std::int64_t units;
    std::size_t notes;
  };
  // The wrap from 65500 to 20 gives 65536 - 65500 + 20 = 56 units. The fall from 60000 to 30000
  // would be 35536 units as a wrap, but is taken as an unexplained reset with 30000. A lone first
  // reading is a baseline: it has a row, with 0 units.
  const std::vector<Case> cases{
      {"rise", {{Kind::reading, 100}, {Kind::reading, 150}}, 50, 0},
      {"wrap", {{Kind::reading, 65500}, {Kind::reading, 20}}, 56, 0},
      {"reset by pbxcon", {{Kind::reading, 300}, {Kind::reset, 0}, {Kind::reading, 7}}, 7, 0},
      {"unexplained reset", {{Kind::reading, 3000}, {Kind::reading, 7}}, 7, 1},
      {"fall from the top to the middle", {{Kind::reading, 60000}, {Kind::reading, 30000}}, 30000, 1},
      {"first reading only", {{Kind::reading, 4000}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ledger::Reading> readings;
    int second = 0;
    for (const auto& [kind, value] : c.values) {
      readings.push_back(
          {"x", "2026-01-01 10:00:0" + std::to_string(second++), kind, "m", 100000, "EUR", "", {{5, value}}});
    }
    const ledger::Usage usage = ledger::computeUsage(readings, {});
    // The readings of a case share one day and one line, so they give a single row by day or by
    // month.
    ASSERT_EQ(usage.rows.size(), 1u);
    EXPECT_EQ(usage.rows[0].units, c.units);
    EXPECT_EQ(usage.rows[0].costMicros, c.units * 100000);
    EXPECT_EQ(usage.notes.size(), c.notes);
  }
}

TEST_F(LedgerTest, ExchangesAreCountedApartThoughTheirReadingsInterleave) {
  using ledger::Kind;
  const std::vector<ledger::Reading> readings{
      {"a", "2026-01-01 10:00:00", Kind::reading, "m", 100000, "EUR", "", {{21, 5000}}},
      {"b", "2026-01-01 10:00:01", Kind::reading, "m", 200000, "CHF", "", {{21, 10}}},
      {"a", "2026-01-02 10:00:00", Kind::reading, "m", 100000, "EUR", "", {{21, 5030}}},
      {"b", "2026-01-02 10:00:01", Kind::reading, "m", 200000, "CHF", "", {{21, 14}}},
  };
  const ledger::Usage usage = ledger::computeUsage(readings, {"", "", ledger::Period::day});
  EXPECT_TRUE(usage.notes.empty());
  std::map<std::string, std::int64_t> units;
  for (const ledger::UsageRow& row : usage.rows) units[row.exchange + " " + row.period] = row.units;
  EXPECT_EQ(units, (std::map<std::string, std::int64_t>{
                       {"a 2026-01-01", 0}, {"a 2026-01-02", 30}, {"b 2026-01-01", 0}, {"b 2026-01-02", 4}}));
}

// Goes through the files open can meet: one of its own version, a later one, an older one, one
// that is no database and one that is missing.
TEST_F(LedgerTest, FileIsVersionedAndRefusesWhatItCannotRead) {
  {
    ledger::LedgerFile file = openLedger();
    EXPECT_EQ(file.version(), ledger::schemaVersion);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Version 99 stands for a file written by a later program; it must be refused with an error that
  // says so, not read as if its tables were known.
  sqlite3_exec(db, "UPDATE schema_version SET version = 99", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string error;
  EXPECT_FALSE(ledger::LedgerFile::open(path, true, error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;

  // A file of an older version is migrated forward on opening.
  const std::string older = (directory / "older.db").string();
  ASSERT_EQ(sqlite3_open(older.c_str(), &db), SQLITE_OK);
  // A version 0 file with nothing but its version table. Adding a reading after the migration
  // shows that the tables for readings and counters were made, beyond the version number being
  // raised.
  sqlite3_exec(
      db, "CREATE TABLE schema_version (version INTEGER NOT NULL); INSERT INTO schema_version VALUES (0)",
      nullptr, nullptr, nullptr);
  sqlite3_close(db);
  auto migrated = ledger::LedgerFile::open(older, false, error);
  ASSERT_TRUE(migrated) << error;
  EXPECT_EQ(migrated->version(), ledger::schemaVersion);
  EXPECT_TRUE(migrated->add(generateHistory(1).readings[0], error)) << error;

  const std::string other = (directory / "other.db").string();
  // SQLite recognises its files by a fixed text in the first bytes, which this file lacks.
  // Permission to create must not lead open to replace a foreign file.
  std::ofstream(other) << "not a database at all, but long enough to have a header of some sort........";
  EXPECT_FALSE(ledger::LedgerFile::open(other, true, error));
  // With false a missing file is an error, where true would have created it.
  EXPECT_FALSE(ledger::LedgerFile::open((directory / "missing.db").string(), false, error));
}

// A ledger without write permission can still be opened and read, but a new reading must fail as a
// whole and leave the earlier one as it was.
TEST_F(LedgerTest, AReadOnlyLedgerRefusesAReadingWholeAndKeepsWhatItHeld) {
  const History h = generateHistory(1);
  std::string error;
  ASSERT_TRUE(openLedger().add(h.readings[0], error)) << error;
  // The first reading has to be stored before this, since nothing can be written once the
  // permission is gone.
  fs::permissions(path, fs::perms::owner_read);
  auto file = ledger::LedgerFile::open(path, true, error);
  ASSERT_TRUE(file) << error;
  EXPECT_FALSE(file->add(h.readings[1], error));
  // The word comes from SQLite's own message for a write to a read-only database, so the cause has
  // to be passed on in error.
  EXPECT_NE(error.find("readonly"), std::string::npos) << error;
  const auto readings = file->readings("", error);
  ASSERT_TRUE(readings) << error;
  // An empty exchange name asks for the readings of every exchange, so this counts the whole file:
  // one reading, with its 64 counters intact.
  EXPECT_EQ(readings->size(), 1u);
  EXPECT_EQ(readings->front().counters.size(), static_cast<std::size_t>(historyLines));
}

// A ledger of two readings of "office" whose rows one statement then
// damages, as a hand in the sqlite3 tool or a fault would; SQLite's own
// checks are off for it, as they are for a file made elsewhere.
TEST_F(LedgerTest, ADamagedRowIsRefusedByNameAndNothingIsReported) {
  using ledger::Kind;
  struct Case {
    const char* damage;
    const char* message;  // a part of what the error names
  };
  const std::vector<Case> cases{
      {"UPDATE counters SET line = 2000000000 WHERE line = 21", "reading 1: line 2000000000 is no line"},
      {"UPDATE counters SET line = 45 WHERE line = 21",
       "line 45 is no line of an exchange (21 to 44, 51 to 90)"},
      {"UPDATE counters SET line = 4294967317 WHERE line = 21", "line 4294967317 is no line"},
      {"UPDATE counters SET value = 70000 WHERE line = 90", "line 90: counter 70000 does not fit 16 bits"},
      {"UPDATE counters SET value = -1 WHERE reading_id = 2", "reading 2: line 21: counter -1"},
      {"UPDATE counters SET value = 'many' WHERE reading_id = 2", "no whole number"},
      {"INSERT INTO counters VALUES (7, 21, 5)", "counters of reading 7, which the ledger does not hold"},
      {"UPDATE readings SET exchange = '' WHERE id = 2", "reading 2: no exchange name"},
      {"UPDATE readings SET exchange = x'00' WHERE id = 2", "exchange is no text"},
      {"UPDATE readings SET taken_at = '2026-02-29 10:00:00' WHERE id = 2", "time \"2026-02-29 10:00:00\""},
      {"UPDATE readings SET taken_at = 'yesterday' WHERE id = 1", "time \"yesterday\" is no time"},
      {"UPDATE readings SET kind = 'refund' WHERE id = 1", "kind \"refund\" is neither reading nor reset"},
      {"UPDATE readings SET cost_micros = -5 WHERE id = 1", "cost per unit of -5 millionths"},
      {"UPDATE readings SET cost_micros = 'cheap' WHERE id = 1", "cost_micros is no whole number"},
      {"UPDATE readings SET currency = 'Swiss francs!' WHERE id = 1", "longer than 12 characters"},
  };
  const std::vector<ledger::Reading> readings{
      {"office", "2026-01-01 10:00:00", Kind::reading, "m", 100000, "EUR", "", {{21, 5}, {90, 7}}},
      {"office", "2026-01-02 10:00:00", Kind::reading, "m", 100000, "EUR", "", {{21, 9}, {90, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    // Each case starts from a new file, so the damage of the last one is gone and the two readings
    // have the ids 1 and 2 that the statements and messages name.
    fs::remove(path);
    std::string error;
    ASSERT_TRUE(openLedger().add(readings, error)) << error;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The setting belongs to this connection, so it has to be made on the one that does the
    // damage, and before it.
    sqlite3_exec(db, "PRAGMA ignore_check_constraints = ON", nullptr, nullptr, nullptr);
    const int damaged = sqlite3_exec(db, c.damage, nullptr, nullptr, nullptr);
    // Closed before the result is asserted, because a failed ASSERT returns at once and would
    // leave the handle open.
    sqlite3_close(db);
    ASSERT_EQ(damaged, SQLITE_OK);
    // One bad row makes the call fail for the whole ledger; no readings are returned with the
    // damaged one left out.
    EXPECT_FALSE(openLedger().readings("", error));
    EXPECT_TRUE(error.starts_with(ledger::damagedLedger)) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(LedgerTest, AWrongReadingIsNotWrittenNorAnyOfItsBatch) {
  using ledger::Kind;
  const ledger::Reading good{"office", "2026-01-01 10:00:00", Kind::reading, "m", 0, "EUR", "", {{21, 5}}};
  ledger::Reading twice = good;
  twice.counters.push_back({21, 6});
  ledger::Reading early = good;
  early.takenAt = "2026-01-01 24:00:00";
  ledger::LedgerFile file = openLedger();
  std::string error;
  // The good reading stands first in the batch, so it would remain in the file if the readings
  // before the wrong one were kept. The ledger must be empty after both attempts.
  for (const ledger::Reading& wrong : {twice, early}) {
    EXPECT_FALSE(file.add({good, wrong}, error));
    EXPECT_NE(error.find("a reading of office"), std::string::npos) << error;
  }
  const auto held = file.readings("", error);
  ASSERT_TRUE(held) << error;
  EXPECT_TRUE(held->empty());
}

// Two readings are the same when their exchange, time and counters agree; a difference in one of
// these makes a new reading.
TEST_F(LedgerTest, AddingNewReadingsSkipsThoseHeldAndListsTheExchanges) {
  using ledger::Kind;
  const ledger::Reading first{"office", "2026-01-01 10:00:00", Kind::reading, "m", 0, "EUR",
                              "",       {{21, 5}, {22, 1}}};
  ledger::Reading otherCounters = first;
  otherCounters.counters[1].value = 2;
  ledger::Reading otherExchange = first;
  otherExchange.exchange = "depot";
  ledger::Reading later = first;
  later.takenAt = "2026-03-01 09:00:00";
  // The same counters listed in another order are the same reading.
  ledger::Reading reordered = first;
  std::swap(reordered.counters[0], reordered.counters[1]);
  std::string error;
  ledger::LedgerFile file = openLedger();
  ASSERT_TRUE(file.add(first, error)) << error;
  // Of the six, first and reordered are already held and the second later repeats one of this same
  // batch. That leaves otherCounters, otherExchange and later: 3 added, 4 held.
  const auto added = file.addNew({first, reordered, otherCounters, otherExchange, later, later}, error);
  ASSERT_TRUE(added) << error;
  EXPECT_EQ(*added, 3u);
  const auto held = file.readings("", error);
  ASSERT_TRUE(held) << error;
  EXPECT_EQ(held->size(), 4u);

  const auto exchanges = file.exchanges(error);
  ASSERT_TRUE(exchanges) << error;
  ASSERT_EQ(exchanges->size(), 2u);
  // The list is sorted by name, not by order of adding, so depot comes before office. The three
  // readings of office are first, otherCounters and later, which also set its first and last time.
  EXPECT_EQ((*exchanges)[0].exchange, "depot");
  EXPECT_EQ((*exchanges)[0].readings, 1);
  EXPECT_EQ((*exchanges)[1].exchange, "office");
  EXPECT_EQ((*exchanges)[1].first, "2026-01-01 10:00:00");
  EXPECT_EQ((*exchanges)[1].last, "2026-03-01 09:00:00");
  EXPECT_EQ((*exchanges)[1].readings, 3);
}

// Three exchanges of a year each, their readings written interleaved as
// evening fetches write them, with one exchange's last month imported late
// (its rows come after the others' in the file, though taken before them).
// A report written as it is worked out, a table at a time, says what the
// whole usage says, in every form, for every exchange and for one.
TEST_F(LedgerTest, AStreamedReportEqualsTheWholeUsagesReportAPartATable) {
  // The third name has a comma, quotes and angle brackets, so CSV, JSON and HTML must each escape
  // it alike in the streamed and the whole report.
  const std::vector<std::string> names{"office", "depot", "a,b <\"c\">"};
  std::vector<std::vector<ledger::Reading>> histories;
  for (std::size_t n = 0; n < names.size(); ++n) {
    // The seeds 7, 8 and 9 give the exchanges different counters, so rows put under the wrong
    // exchange would show.
    histories.push_back(generateHistory(1, 7 + static_cast<unsigned>(n)).readings);
    for (ledger::Reading& r : histories.back()) r.exchange = names[n];
  }
  std::vector<ledger::Reading> interleaved, late;
  // The histories cover the same year and so have equal length: 366 days and one reset, 367
  // readings. One index is therefore the same moment in each.
  for (std::size_t i = 0; i < histories.front().size(); ++i) {
    // "2020-12" is a prefix of the December times and sorts before them, so depot's readings from
    // 2020-12-01 on go to late and the rest to interleaved.
    for (const auto& history : histories)
      (history[i].exchange == "depot" && history[i].takenAt >= "2020-12" ? late : interleaved)
          .push_back(history[i]);
  }
  std::string error;
  {
    ledger::LedgerFile file = openLedger();
    ASSERT_TRUE(file.add(interleaved, error)) << error;
    ASSERT_TRUE(file.add(late, error)) << error;
  }
  const ledger::LedgerFile file = openLedger();
  // Pairs a form of the streamed report with the function that builds the same form from a whole
  // Usage.
  struct Form {
    ledger::ReportForm form;
    std::string (*whole)(const ledger::Usage&);
  };
  const Form forms[] = {
      {ledger::ReportForm::text, ledger::reportText},
      {ledger::ReportForm::csv, ledger::reportCsv},
      {ledger::ReportForm::json, ledger::reportJson},
      {ledger::ReportForm::html, [](const ledger::Usage& u) { return ledger::reportHtml(u, "Calls"); }},
  };
  const ledger::ReportQuery queries[] = {{"", "", ledger::Period::day},
                                         {"", "", ledger::Period::month},
                                         {"2020-03-10", "2020-11-20", ledger::Period::day}};
  for (const std::string& exchange : {std::string(), std::string("depot")}) {
    const auto readings = file.readings(exchange, error);
    ASSERT_TRUE(readings) << error;
    for (const ledger::ReportQuery& q : queries) {
      const ledger::Usage usage = ledger::computeUsage(*readings, q);
      // Without a note in the usage, the comparison of notes below would match two empty lists and
      // show nothing.
      ASSERT_FALSE(usage.notes.empty());
      for (const Form& f : forms) {
        SCOPED_TRACE("exchange '" + exchange + "' from '" + q.from + "' by " +
                     (q.by == ledger::Period::day ? "day" : "month") + ", form " +
                     std::to_string(static_cast<int>(f.form)));
        std::string streamed;
        // Each table has 64 rows, one for each line, so rows / 64 is the number of tables: three
        // exchanges by day give 3 x 366 = 1098, and there must be more parts than that.
        std::size_t parts = 0, longest = 0;
        std::vector<std::string> notes;
        const auto end = ledger::writeReport(
            file, {exchange, q, f.form, "Calls"},
            [&](std::string_view part) {
              streamed += part;
              ++parts;
              longest = std::max(longest, part.size());
            },
            notes, error);
        ASSERT_EQ(end, ledger::ReportEnd::written) << error;
        EXPECT_EQ(streamed, f.whole(usage));
        EXPECT_EQ(notes, usage.notes);
        // A part is the head, one exchange and period's table, a line of the
        // chart, the legend or a note: never the report whole.
        EXPECT_GT(parts, usage.rows.size() / 64);
        EXPECT_LT(longest, 16384u);
      }
    }
  }
}

// The page must open without fetching anything else, and its title must be escaped so that
// "<calls>" shows as text and does not become a tag.
TEST_F(LedgerTest, HtmlReportIsSelfContained) {
  const History h = generateHistory(1);
  const std::string page = ledger::reportHtml(ledger::computeUsage(h.readings, {}), "Office <calls>");
  EXPECT_NE(page.find("<svg"), std::string::npos);
  EXPECT_NE(page.find("Office &lt;calls&gt;"), std::string::npos);
  // Each of these would bring in a script, a style sheet, an image or a link from outside the
  // page.
  for (const char* foreign : {"<script", "src=", "href=", "@import", "url("})
    EXPECT_EQ(page.find(foreign), std::string::npos) << foreign;
}

}  // namespace

namespace {

// The JSON form as scripts read it: a row and a note a line, costs with their
// cents, names and currencies in UTF-8 with JSON's escapes.
TEST(LedgerJson, RowsAndNotesKeepTheirLayout) {
  // Usage is filled in by hand here, without readings, so each expected text depends on reportJson
  // alone.
  struct Case {
    const char* what;
    ledger::Usage usage;
    const char* json;
  };
  // An empty usage still has both keys, with empty lists. 1500000 micros are written as 1.50 and 0
  // as 0.00, the quotes and the final backslash are escaped, and the euro sign stays as its three
  // UTF-8 bytes.
  const Case cases[] = {
      {"nothing read", {}, "{\"rows\": [],\n\"notes\": []}\n"},
      {"two rows and a note",
       {{{"office \"A\"", "2026-03", 21, 12, 1500000, "\xE2\x82\xAC"},
         {"office \"A\"", "2026-03", 22, 0, 0, "EUR"}},
        {"line 21: 400 -> 3 without a reset by pbxcon\\"}},
       "{\"rows\": [\n"
       "  {\"exchange\": \"office \\\"A\\\"\", \"period\": \"2026-03\", \"line\": 21, \"units\": 12, "
       "\"cost\": 1.50, \"currency\": \"\xE2\x82\xAC\"},\n"
       "  {\"exchange\": \"office \\\"A\\\"\", \"period\": \"2026-03\", \"line\": 22, \"units\": 0, "
       "\"cost\": 0.00, \"currency\": \"EUR\"}],\n"
       "\"notes\": [\n"
       "  \"line 21: 400 -> 3 without a reset by pbxcon\\\\\"]}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The texts are compared byte for byte, so a changed space or line break fails even if the
    // JSON would still parse to the same values.
    EXPECT_EQ(ledger::reportJson(c.usage), c.json);
  }
}

}  // namespace
