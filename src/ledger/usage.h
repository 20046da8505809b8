#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/reading.h"

// Units and costs per line and period, worked out from the readings: the
// units between two readings are their difference, across the 16-bit wrap;
// the cost is the units times the cost per unit of the later reading, so a
// change of tariff leaves earlier periods as they were billed.

namespace ledger {

enum class Period { day, month };

struct ReportQuery {
  // Dates "YYYY-MM-DD", both included; empty: no bound.
  std::string from, to;
  Period by = Period::month;
};

struct UsageRow {
  std::string exchange;
  std::string period;  // "YYYY-MM-DD" or "YYYY-MM"
  int line = 0;
  std::int64_t units = 0;
  std::int64_t costMicros = 0;
  // The currency of the period's last reading.
  std::string currency;
};

struct Usage {
  // By exchange, period and line: every line read in a period has a row,
  // also with no units.
  std::vector<UsageRow> rows;
  // What a reader of the figures must know: counters that went down without
  // a reset by pbxcon.
  std::vector<std::string> notes;
};

// A counter that falls from at least this value to below `wrapLow` has
// passed 65535 and started again at 0. Any other fall is a reset that pbxcon
// did not make: the units after it are counted from 0 and a note says so.
inline constexpr unsigned wrapHigh = 49152;
inline constexpr unsigned wrapLow = 16384;

// Pre: `readings` in the order they were taken, each one that
// readingProblem finds nothing wrong with (as the ledger gives them): a
// line's number indexes a table of lines.
Usage computeUsage(const std::vector<Reading>& readings, const ReportQuery& query);

// The cost in cents, half a cent and more rounded up, as a bill rounds.
std::int64_t centsOf(std::int64_t costMicros);
// "12.34".
std::string costText(std::int64_t costMicros);

}  // namespace ledger
