#include "ledger/ledgerFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <tuple>
#include <utility>

#include "ledger/readingCheck.h"
#include "support/sharedDirectoryLinks.h"

namespace ledger {

namespace {

// The steps from each schema version to the next: step n takes a file of
// version n to version n + 1. A new version appends a step; the old ones
// stay as they are, since files of every older version are still about.
constexpr std::array<std::string_view, schemaVersion> migrations{
    R"(CREATE TABLE readings (
         id INTEGER PRIMARY KEY,
         exchange TEXT NOT NULL,
         taken_at TEXT NOT NULL,
         kind TEXT NOT NULL CHECK (kind IN ('reading', 'reset')),
         model TEXT NOT NULL,
         cost_micros INTEGER NOT NULL,
         currency TEXT NOT NULL,
         heading TEXT NOT NULL);
       CREATE INDEX readings_by_exchange ON readings (exchange, taken_at);
       CREATE TABLE counters (
         reading_id INTEGER NOT NULL REFERENCES readings (id),
         line INTEGER NOT NULL,
         value INTEGER NOT NULL CHECK (value BETWEEN 0 AND 65535),
         PRIMARY KEY (reading_id, line)) WITHOUT ROWID;)",
    // A report reads one exchange's readings in the order they were taken
    // from this index alone, without visiting the table, whose rows of all
    // exchanges lie interleaved in the order they were written.
    R"(CREATE INDEX readings_of_exchange ON readings
         (exchange, taken_at, id, kind, model, cost_micros, currency, heading);)",
};

// A prepared statement, finalized when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql) {
    result_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return result_ == SQLITE_OK; }
  void bind(int n, std::string_view text) {
    sqlite3_bind_text(statement_, n, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void bind(int n, std::int64_t value) { sqlite3_bind_int64(statement_, n, value); }
  // SQLITE_ROW or SQLITE_DONE, or an error.
  int step() { return sqlite3_step(statement_); }
  bool run() {
    const bool done = step() == SQLITE_DONE;
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    return done;
  }
  // Ready to step again from the start, with no parameter bound.
  void reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  // SQLITE_INTEGER, SQLITE_TEXT, ...: what the column of the current row
  // holds, whatever the table declares.
  int type(int column) const { return sqlite3_column_type(statement_, column); }
  std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes)) : std::string();
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
  int result_ = SQLITE_ERROR;
};

std::string failure(sqlite3* db, std::string_view what) {
  return std::string(what) + ": " + sqlite3_errmsg(db);
}

bool execute(sqlite3* db, std::string_view sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, std::string(sql).c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

// A transaction that rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) {}
  ~Transaction() {
    if (begun_ && !committed_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  // IMMEDIATE: the write lock is taken at once, so two writers wait for each
  // other instead of failing halfway.
  bool begin(std::string& error) { return begun_ = execute(db_, "BEGIN IMMEDIATE", error); }
  bool commit(std::string& error) { return committed_ = execute(db_, "COMMIT", error); }

 private:
  sqlite3* db_;
  bool begun_ = false;
  bool committed_ = false;
};

constexpr std::string_view kindName(Kind kind) { return kind == Kind::reset ? "reset" : "reading"; }

// The columns of a reading's row as the queries below select them.
constexpr std::array<std::string_view, 8> readingColumns{"id",    "exchange",    "taken_at", "kind",
                                                         "model", "cost_micros", "currency", "heading"};
constexpr int costColumn = 5;

std::string damaged(std::string_view what) { return damagedLedger + std::string(what); }
std::string readingName(std::int64_t id) { return "reading " + std::to_string(id) + ": "; }

// What is wrong with the row a reading query stands on, before its values
// are taken: a column of the wrong kind (SQLite keeps any value in any
// column) or a kind that is neither a reading nor a reset.
std::optional<std::string> rowProblem(const Statement& row) {
  for (int column = 1; column < static_cast<int>(readingColumns.size()); ++column) {
    const bool integer = column == costColumn;
    if (row.type(column) != (integer ? SQLITE_INTEGER : SQLITE_TEXT)) {
      return std::string(readingColumns[static_cast<std::size_t>(column)]) + " is no " +
             (integer ? "whole number" : "text");
    }
  }
  const std::string kind = row.text(3);
  if (kind != kindName(Kind::reading) && kind != kindName(Kind::reset))
    return "kind \"" + kind + "\" is neither reading nor reset";
  return std::nullopt;
}

// The counters sorted by line, as the ledger gives them back.
std::vector<LineCounter> byLine(std::vector<LineCounter> counters) {
  std::sort(counters.begin(), counters.end(),
            [](const LineCounter& a, const LineCounter& b) { return a.line < b.line; });
  return counters;
}

// The page cache of a connection: 8 MiB (a negative size is in KiB).
constexpr const char* cachePragma = "PRAGMA cache_size = -8192";

// Milliseconds another writer may hold the file before a write gives up.
constexpr int busyMilliseconds = 5000;

}  // namespace

LedgerFile::~LedgerFile() { sqlite3_close(db_); }
LedgerFile::LedgerFile(LedgerFile&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
LedgerFile& LedgerFile::operator=(LedgerFile&& other) noexcept {
  std::swap(db_, other.db_);
  return *this;
}

std::optional<LedgerFile> LedgerFile::open(const std::string& path, bool create, std::string& error) {
  // A link is followed to its file, unless another user planted it in a
  // shared directory; the file is then opened without following a link, so
  // that one put in its place meanwhile is refused rather than written.
  const support::LinkTarget followed = support::followTrustedLinks(path);
  if (auto failure = support::linkFailure(followed, path)) {
    error = std::move(*failure);
    return std::nullopt;
  }
  const std::string target = followed.path.string();
  sqlite3* db = nullptr;
  // A file its owner may not write is read only, whoever runs the program,
  // as the program's other files are.
  std::error_code ec;
  const auto permissions = std::filesystem::status(target, ec).permissions();
  const bool readOnly = !ec && std::filesystem::exists(target, ec) &&
                        (permissions & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
  const int flags =
      SQLITE_OPEN_NOFOLLOW |
      (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
  if (sqlite3_open_v2(target.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    error = path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return std::nullopt;
  }
  LedgerFile file(db);
  sqlite3_busy_timeout(db, busyMilliseconds);
  // A report reads its exchange's counters once to check them and once to
  // count; in a ledger of many exchanges they lie spread over the file's
  // pages, most of which the cache keeps between the two. It is a bound of
  // its own, whatever the report's length.
  sqlite3_exec(db, cachePragma, nullptr, nullptr, nullptr);
  if (!file.migrate(error)) {
    error = path + ": " + error;
    return std::nullopt;
  }
  return file;
}

int LedgerFile::version() const {
  Statement query(db_, "SELECT version FROM schema_version");
  return query.ok() && query.step() == SQLITE_ROW ? static_cast<int>(query.integer(0)) : 0;
}

bool LedgerFile::migrate(std::string& error) {
  // A file that is no database fails here, at its first read.
  Statement tables(db_, "SELECT count(*) FROM sqlite_schema WHERE name = 'schema_version'");
  if (!tables.ok() || tables.step() != SQLITE_ROW) {
    error = failure(db_, "not a ledger");
    return false;
  }
  const bool versioned = tables.integer(0) == 1;
  const int from = versioned ? version() : 0;
  if (from > schemaVersion) {
    error = "ledger of schema version " + std::to_string(from) + ", newer than this program's " +
            std::to_string(schemaVersion);
    return false;
  }
  if (from == schemaVersion) return true;
  if (!versioned) {
    Statement others(db_, "SELECT count(*) FROM sqlite_schema");
    if (!others.ok() || others.step() != SQLITE_ROW || others.integer(0) != 0) {
      error = "a database, but not a ledger";
      return false;
    }
  }
  Transaction transaction(db_);
  if (!transaction.begin(error)) return false;
  if (!versioned && !execute(db_,
                             "CREATE TABLE schema_version (version INTEGER NOT NULL);"
                             "INSERT INTO schema_version VALUES (0)",
                             error))
    return false;
  for (int step = from; step < schemaVersion; ++step) {
    if (!execute(db_, migrations[static_cast<std::size_t>(step)], error)) return false;
  }
  Statement setVersion(db_, "UPDATE schema_version SET version = ?1");
  setVersion.bind(1, std::int64_t{schemaVersion});
  if (!setVersion.ok() || !setVersion.run()) {
    error = failure(db_, "schema version");
    return false;
  }
  return transaction.commit(error);
}

bool LedgerFile::add(const Reading& reading, std::string& error) { return add(std::vector{reading}, error); }

bool LedgerFile::add(const std::vector<Reading>& readings, std::string& error) {
  Transaction transaction(db_);
  std::size_t added = 0;
  return transaction.begin(error) && insert(readings, false, added, error) && transaction.commit(error);
}

std::optional<std::size_t> LedgerFile::addNew(const std::vector<Reading>& readings, std::string& error) {
  Transaction transaction(db_);
  std::size_t added = 0;
  if (!transaction.begin(error) || !insert(readings, true, added, error) || !transaction.commit(error))
    return std::nullopt;
  return added;
}

bool LedgerFile::insert(const std::vector<Reading>& readings, bool skipHeld, std::size_t& added,
                        std::string& error) {
  Statement insertReading(
      db_,
      "INSERT INTO readings (exchange, taken_at, kind, model, cost_micros, currency, heading) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  Statement insertCounter(db_, "INSERT INTO counters (reading_id, line, value) VALUES (?1, ?2, ?3)");
  Statement sameTime(db_, "SELECT id FROM readings WHERE exchange = ?1 AND taken_at = ?2");
  Statement countersOf(db_, "SELECT line, value FROM counters WHERE reading_id = ?1 ORDER BY line");
  if (!insertReading.ok() || !insertCounter.ok() || !sameTime.ok() || !countersOf.ok()) {
    error = failure(db_, "the ledger");
    return false;
  }
  // Whether a reading of the same exchange and time holds these counters.
  const auto held = [&](const Reading& r, const std::vector<LineCounter>& counters) {
    sameTime.bind(1, r.exchange);
    sameTime.bind(2, r.takenAt);
    bool found = false;
    while (!found && sameTime.step() == SQLITE_ROW) {
      countersOf.bind(1, sameTime.integer(0));
      std::size_t n = 0;
      found = true;
      while (countersOf.step() == SQLITE_ROW) {
        found = found && n < counters.size() && countersOf.integer(0) == counters[n].line &&
                countersOf.integer(1) == counters[n].value;
        ++n;
      }
      found = found && n == counters.size();
      countersOf.reset();
    }
    sameTime.reset();
    return found;
  };
  for (const Reading& r : readings) {
    if (const auto problem = readingProblem(r)) {
      error = "a reading of " + r.exchange + " at " + r.takenAt + ": " + *problem;
      return false;
    }
    if (skipHeld && held(r, byLine(r.counters))) continue;
    insertReading.bind(1, r.exchange);
    insertReading.bind(2, r.takenAt);
    insertReading.bind(3, kindName(r.kind));
    insertReading.bind(4, r.model);
    insertReading.bind(5, r.costMicros);
    insertReading.bind(6, r.currency);
    insertReading.bind(7, r.heading);
    if (!insertReading.run()) {
      error = failure(db_, "a reading");
      return false;
    }
    const std::int64_t id = sqlite3_last_insert_rowid(db_);
    for (const LineCounter& c : r.counters) {
      insertCounter.bind(1, id);
      insertCounter.bind(2, std::int64_t{c.line});
      insertCounter.bind(3, std::int64_t{c.value});
      if (!insertCounter.run()) {
        error = failure(db_, "a counter");
        return false;
      }
    }
    ++added;
  }
  return true;
}

bool LedgerFile::eachReading(const std::string& exchange,
                             const std::function<void(const Reading& reading, std::int64_t order)>& visit,
                             std::string& error) const {
  // One exchange's readings are found by its name in the index, so that the
  // rows of other exchanges are never read.
  Statement readingQuery(
      db_, exchange.empty()
               ? "SELECT id, exchange, taken_at, kind, model, cost_micros, currency, heading FROM readings "
                 "ORDER BY exchange, taken_at, id"
               : "SELECT id, exchange, taken_at, kind, model, cost_micros, currency, heading FROM readings "
                 "WHERE exchange = ?1 ORDER BY taken_at, id");
  Statement counterQuery(db_, "SELECT line, value FROM counters WHERE reading_id = ?1 ORDER BY line");
  if (!readingQuery.ok() || !counterQuery.ok()) {
    error = failure(db_, "the ledger");
    return false;
  }
  if (!exchange.empty()) readingQuery.bind(1, exchange);
  // One reading is filled again for each row, keeping what it allocated.
  Reading r;
  int result = SQLITE_ROW;
  while ((result = readingQuery.step()) == SQLITE_ROW) {
    const std::int64_t id = readingQuery.integer(0);
    if (const auto problem = rowProblem(readingQuery)) {
      error = damaged(readingName(id) + *problem);
      return false;
    }
    r.exchange = readingQuery.text(1);
    r.takenAt = readingQuery.text(2);
    r.kind = readingQuery.text(3) == kindName(Kind::reset) ? Kind::reset : Kind::reading;
    r.model = readingQuery.text(4);
    r.costMicros = readingQuery.integer(5);
    r.currency = readingQuery.text(6);
    r.heading = readingQuery.text(7);
    r.counters.clear();
    counterQuery.bind(1, id);
    while ((result = counterQuery.step()) == SQLITE_ROW) {
      // The values are checked as stored, before they are narrowed.
      const bool integers = counterQuery.type(0) == SQLITE_INTEGER && counterQuery.type(1) == SQLITE_INTEGER;
      const auto problem = integers ? counterProblem(counterQuery.integer(0), counterQuery.integer(1))
                                    : std::optional<std::string>("a line or counter is no whole number");
      if (problem) {
        error = damaged(readingName(id) + *problem);
        return false;
      }
      r.counters.push_back(
          {static_cast<int>(counterQuery.integer(0)), static_cast<unsigned>(counterQuery.integer(1))});
    }
    counterQuery.reset();
    if (result != SQLITE_DONE) break;
    if (const auto problem = readingProblem(r)) {
      error = damaged(readingName(id) + *problem);
      return false;
    }
    visit(r, id);
  }
  if (result != SQLITE_DONE) {
    error = failure(db_, "the ledger");
    return false;
  }
  return true;
}

bool LedgerFile::noStrayCounters(std::string& error) const {
  Statement strayQuery(db_,
                       "SELECT reading_id FROM counters WHERE reading_id NOT IN (SELECT id FROM readings) "
                       "LIMIT 1");
  const int result = strayQuery.ok() ? strayQuery.step() : SQLITE_ERROR;
  if (result == SQLITE_ROW) {
    error = damaged("counters of reading " + std::to_string(strayQuery.integer(0)) +
                    ", which the ledger does not hold");
    return false;
  }
  if (result != SQLITE_DONE) {
    error = failure(db_, "the ledger");
    return false;
  }
  return true;
}

std::optional<std::vector<Reading>> LedgerFile::readings(const std::string& exchange,
                                                         std::string& error) const {
  if (exchange.empty() && !noStrayCounters(error)) return std::nullopt;
  struct Held {
    Reading reading;
    std::int64_t id;
  };
  std::vector<Held> held;
  if (!eachReading(
          exchange,
          [&](const Reading& r, std::int64_t id) {
            held.push_back({r, id});
          },
          error))
    return std::nullopt;
  std::stable_sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
    return std::tie(a.reading.takenAt, a.id) < std::tie(b.reading.takenAt, b.id);
  });
  std::vector<Reading> out;
  out.reserve(held.size());
  for (Held& h : held) out.push_back(std::move(h.reading));
  return out;
}

std::optional<std::vector<ExchangeSummary>> LedgerFile::exchanges(std::string& error) const {
  Statement query(db_,
                  "SELECT exchange, min(taken_at), max(taken_at), count(*) FROM readings "
                  "GROUP BY exchange ORDER BY exchange");
  if (!query.ok()) {
    error = failure(db_, "the ledger");
    return std::nullopt;
  }
  std::vector<ExchangeSummary> out;
  int result = SQLITE_ROW;
  while ((result = query.step()) == SQLITE_ROW) {
    ExchangeSummary e{query.text(0), query.text(1), query.text(2), query.integer(3)};
    const bool texts =
        query.type(0) == SQLITE_TEXT && query.type(1) == SQLITE_TEXT && query.type(2) == SQLITE_TEXT;
    if (!texts || e.exchange.empty()) {
      error = damaged("an exchange name or a time is no text, or a name is empty");
      return std::nullopt;
    }
    for (const std::string* time : {&e.first, &e.last}) {
      if (!isTimeText(*time)) {
        error =
            damaged("a reading of " + e.exchange + ": time \"" + *time + "\" is no time YYYY-MM-DD HH:MM:SS");
        return std::nullopt;
      }
    }
    out.push_back(std::move(e));
  }
  if (result != SQLITE_DONE) {
    error = failure(db_, "the ledger");
    return std::nullopt;
  }
  return out;
}

}  // namespace ledger
