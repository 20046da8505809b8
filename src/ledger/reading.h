#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One counters reading as the ledger keeps it: what the exchange's 16-bit
// counters said at a moment, with the charge settings then in force.

namespace ledger {

// How a reading came about. `reading`: the counters as read from the
// exchange (or a counters file). `reset`: the counters pbxcon itself wrote to
// the exchange, so the next reading counts on from these values.
enum class Kind { reading, reset };

// One line's counter: the line number the user sees, and its value.
struct LineCounter {
  int line = 0;
  unsigned value = 0;
};

struct Reading {
  std::string exchange;
  // Local time, "YYYY-MM-DD HH:MM:SS": sorts as text and reads in sqlite3.
  std::string takenAt;
  Kind kind = Kind::reading;
  std::string model;
  // The cost per unit in millionths of the currency, so that sums stay exact.
  std::int64_t costMicros = 0;
  std::string currency;
  std::string heading;
  std::vector<LineCounter> counters;
};

// The largest value a counter holds before it starts again at 0.
inline constexpr unsigned counterModulus = 65536;

}  // namespace ledger
