#pragma once

#include <cstdint>
#include <functional>
#include <span>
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

// Receives the rows of one exchange and period, by line, once no later
// reading can add to them.
using TableSink = std::function<void(std::span<const UsageRow> rows)>;

// Works out the usage reading by reading and passes each exchange and
// period's rows on as soon as they are complete, so that what it holds does
// not grow with the rows: the last values of one exchange's lines, one
// period's rows, and the notes.
class UsageStream {
 public:
  UsageStream(const ReportQuery& query, TableSink table);

  // Pre: each exchange's readings come together, the exchanges in the order
  // of their names and each one's readings in the order they were taken;
  // readingProblem finds nothing wrong with them (as the ledger gives them):
  // a line's number indexes a table of lines. `order` places the reading
  // among readings taken at the same time, for the order of the notes.
  void add(const Reading& reading, std::int64_t order);
  // Passes on the rows of the last period. Pre: called once, after the last
  // add.
  void finish();
  // The notes, in the order of the readings they are about: by time, then
  // by `order`, then by line.
  std::vector<std::string> notes() const;

 private:
  // Passes on the rows of the period being counted, if it has any.
  void passOn();

  struct Last {
    bool known = false;
    unsigned value = 0;
    std::string takenAt;
  };
  struct Slot {
    bool filled = false;
    UsageRow row;
  };
  struct Note {
    std::string takenAt;
    std::int64_t order = 0;
    std::string text;
  };

  ReportQuery query_;
  std::size_t periodLength_;
  TableSink table_;
  std::string exchange_;
  bool started_ = false;
  // The last value of each of the exchange's lines, by line number.
  std::vector<Last> lines_;
  std::string period_;
  // The period's rows by line number; a slot that no reading filled stays
  // out of the usage.
  std::vector<Slot> slots_;
  std::vector<UsageRow> rows_;
  std::vector<Note> notes_;
};

// The whole usage at once, for readings in any order of exchanges. Pre:
// `readings` in the order they were taken, each one that readingProblem
// finds nothing wrong with.
Usage computeUsage(const std::vector<Reading>& readings, const ReportQuery& query);

// The cost in cents, half a cent and more rounded up, as a bill rounds.
std::int64_t centsOf(std::int64_t costMicros);
// "12.34".
std::string costText(std::int64_t costMicros);

}  // namespace ledger
