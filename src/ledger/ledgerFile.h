#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ledger/reading.h"

struct sqlite3;

// The ledger file: an SQLite database of counters readings. Opening it
// creates it or migrates its schema forward to the current version; every
// reading is written in one transaction, so a crash loses at most the
// reading being written.

namespace ledger {

// The schema version this program writes; older files are migrated to it.
inline constexpr int schemaVersion = 2;

// The start of the message about a file whose tables are the ledger's but
// whose rows no ledger holds; what is wrong follows it.
inline constexpr const char* damagedLedger = "not a pbxcon ledger, or damaged: ";

// One exchange as the ledger knows it: its first and last reading and how
// many it holds (resets included).
struct ExchangeSummary {
  std::string exchange;
  std::string first, last;
  std::int64_t readings = 0;
};

class LedgerFile {
 public:
  ~LedgerFile();
  LedgerFile(LedgerFile&&) noexcept;
  LedgerFile& operator=(LedgerFile&&) noexcept;

  // Opens (creating when `create` and missing) the ledger at the host path
  // `path`; nothing, with `error` set to one line, when it cannot be opened,
  // is no ledger, or is of a newer schema than this program knows.
  static std::optional<LedgerFile> open(const std::string& path, bool create, std::string& error);

  // Adds one reading whole, or nothing of it; false with `error` set. A
  // reading that readingProblem finds wrong is refused.
  bool add(const Reading& reading, std::string& error);
  // Adds readings in one transaction: all of them or none.
  bool add(const std::vector<Reading>& readings, std::string& error);
  // Adds, in one transaction, those of `readings` that the ledger does not
  // hold yet: none of its readings has the same exchange, time and counters
  // (nor does an earlier one of `readings`). The number added; nothing, with
  // `error` set and nothing added, when the file cannot be written.
  std::optional<std::size_t> addNew(const std::vector<Reading>& readings, std::string& error);

  // Every reading of `exchange` (all exchanges when empty) in the order they
  // were taken, at once; nothing, with `error` set, when the file cannot be
  // read or holds a row that no ledger would (the message then starts with
  // `damagedLedger` and names the reading and what is wrong with it). The
  // rows checked are those of `exchange`, or with all exchanges the whole
  // file.
  std::optional<std::vector<Reading>> readings(const std::string& exchange, std::string& error) const;

  // Calls `visit` with each reading of `exchange` (all exchanges when
  // empty): the exchanges in the order of their names, each one's readings
  // in the order they were taken, and `order` placing a reading among those
  // of the same time. The reading passed is valid only during the call.
  // Every row is checked before it is passed on, as readings checks it; a
  // wrong one ends the walk with false and `error` set as readings sets it,
  // and so does a file that cannot be read. Only the rows of `exchange` are
  // read, so a report of one exchange costs what that exchange holds.
  bool eachReading(const std::string& exchange,
                   const std::function<void(const Reading& reading, std::int64_t order)>& visit,
                   std::string& error) const;
  // False, with `error` set as readings sets it, when the ledger holds
  // counters of a reading that it does not hold.
  bool noStrayCounters(std::string& error) const;

  // The exchanges the ledger holds readings of, by name.
  std::optional<std::vector<ExchangeSummary>> exchanges(std::string& error) const;

  int version() const;

 private:
  explicit LedgerFile(sqlite3* db) : db_(db) {}
  bool migrate(std::string& error);
  // Pre: a transaction is begun. Adds `readings` but, with `skipHeld`,
  // those held already; `added` counts the ones added.
  bool insert(const std::vector<Reading>& readings, bool skipHeld, std::size_t& added, std::string& error);

  sqlite3* db_ = nullptr;
};

}  // namespace ledger
