/*
 * Judges whether a reading, or one line and its counter value, may stand in the ledger, answering
 * with nothing when it may and otherwise with the first problem found. LedgerFile asks before it
 * inserts and again on rows read back, so a stricter rule here also makes files already holding
 * such rows count as damaged. No state is kept between calls.
 */
#include "ledger/readingCheck.h"

#include <algorithm>
#include <bitset>

#include "charges/chargeSettings.h"
#include "config/exchangeImage.h"
#include "pc/codePage437.h"

namespace ledger {

namespace {

// The digits of `text` from `at` for `count` characters as a number;
// nothing when one of them is no digit.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  // No bounds are checked here: the caller must have made sure that `text` reaches `at + count`.
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

int daysInMonth(int year, int month) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 1900 is no leap year, 2000 is one. `month` must be 1 to 12, or the table is read outside its
  // ends.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

std::optional<std::string> counterProblem(std::int64_t line, std::int64_t value) {
  const bool known = line >= 0 && line <= config::lineNumber(config::lineCount - 1) &&
                     config::lineIndexOf(static_cast<int>(line)) >= 0;
  if (!known) {
    return "line " + std::to_string(line) + " is no line of an exchange (" +
           std::to_string(config::firstExtensionNumber) + " to " +
           std::to_string(config::lineNumber(config::firstTrunkIndex - 1)) + ", " +
           std::to_string(config::lineNumber(config::firstTrunkIndex)) + " to " +
           std::to_string(config::lineNumber(config::lineCount - 1)) + ")";
  }
  if (value < 0 || value >= counterModulus) {
    return "line " + std::to_string(line) + ": counter " + std::to_string(value) +
           " does not fit 16 bits (0 to 65535)";
  }
  return std::nullopt;
}

bool isDateText(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const auto year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
  // The month is tested before daysInMonth indexes with it; 2023-02-29 then fails as 29 > 28.
  return year && month && day && *month >= 1 && *month <= 12 && *day >= 1 &&
         *day <= daysInMonth(*year, *month);
}

bool isTimeText(std::string_view text) {
  // The length comes first, making every fixed position below valid.
  if (text.size() != 19 || !isDateText(text.substr(0, 10)) || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return false;
  const auto hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
  return hour && minute && second && *hour < 24 && *minute < 60 && *second < 60;
}

std::optional<std::string> readingProblem(const Reading& reading) {
  if (reading.exchange.empty()) return "no exchange name";
  if (!isTimeText(reading.takenAt)) return "time \"" + reading.takenAt + "\" is no time YYYY-MM-DD HH:MM:SS";
  if (reading.costMicros < 0 || reading.costMicros > largestCostMicros) {
    return "cost per unit of " + std::to_string(reading.costMicros) + " millionths is outside 0 to 999999";
  }
  if (pc::utf8Characters(reading.currency) > static_cast<std::size_t>(charges::currencyLength))
    return "currency \"" + reading.currency + "\" is longer than 12 characters";
  if (pc::utf8Characters(reading.heading) > static_cast<std::size_t>(charges::headingLength))
    return "heading is longer than 59 characters";
  std::bitset<config::lineCount> seen;
  for (const LineCounter& c : reading.counters) {
    if (auto problem = counterProblem(c.line, c.value)) return problem;
    // counterProblem has ruled out a negative index, which the cast would turn into a huge one.
    const auto index = static_cast<std::size_t>(config::lineIndexOf(c.line));
    if (seen.test(index)) return "line " + std::to_string(c.line) + " is counted twice";
    seen.set(index);
  }
  return std::nullopt;
}

}  // namespace ledger
