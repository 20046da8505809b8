#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ledger/reading.h"

// What a reading must be for the ledger to hold it and for a report to
// count with it. The ledger checks every reading it writes and every one it
// reads, so that a file changed by hand or by a fault is refused by name
// rather than reported wrongly or not at all.

namespace ledger {

// The largest cost per unit, in millionths: what DEFAULT.DAT's entry and
// --cost hold, 999999.
inline constexpr std::int64_t largestCostMicros = 999999LL * 1000000;

// What is wrong with one counter, in words ("line 2000000000 is no line of
// an exchange"); nothing when the line is one an exchange has and the value
// fits its 16 bits. The values are taken as stored, before any narrowing.
std::optional<std::string> counterProblem(std::int64_t line, std::int64_t value);

// Whether `text` is a date "YYYY-MM-DD" of a day that the calendar has.
bool isDateText(std::string_view text);

// Whether `text` is a time as the ledger keeps it, "YYYY-MM-DD HH:MM:SS",
// of a day that the calendar has.
bool isTimeText(std::string_view text);

// What is wrong with `reading`: an empty exchange name, a time that is none,
// a cost per unit below 0 or above the largest, a currency or heading longer
// than the charge settings hold, or a counter that is wrong or given twice.
std::optional<std::string> readingProblem(const Reading& reading);

}  // namespace ledger
