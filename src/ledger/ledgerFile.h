#pragma once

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
inline constexpr int schemaVersion = 1;

class LedgerFile {
 public:
  ~LedgerFile();
  LedgerFile(LedgerFile&&) noexcept;
  LedgerFile& operator=(LedgerFile&&) noexcept;

  // Opens (creating when `create` and missing) the ledger at the host path
  // `path`; nothing, with `error` set to one line, when it cannot be opened,
  // is no ledger, or is of a newer schema than this program knows.
  static std::optional<LedgerFile> open(const std::string& path, bool create, std::string& error);

  // Adds one reading whole, or nothing of it; false with `error` set.
  bool add(const Reading& reading, std::string& error);
  // Adds readings in one transaction: all of them or none.
  bool add(const std::vector<Reading>& readings, std::string& error);

  // Every reading of `exchange` (all exchanges when empty) in the order they
  // were taken; nothing, with `error` set, when the file cannot be read.
  std::optional<std::vector<Reading>> readings(const std::string& exchange, std::string& error) const;

  int version() const;

 private:
  explicit LedgerFile(sqlite3* db) : db_(db) {}
  bool migrate(std::string& error);

  sqlite3* db_ = nullptr;
};

}  // namespace ledger
