#include "ledger/usage.h"

#include <map>
#include <tuple>
#include <utility>

namespace ledger {

namespace {

using LineKey = std::pair<std::string, int>;               // exchange, line
using RowKey = std::tuple<std::string, std::string, int>;  // exchange, period, line

std::string lineText(const std::string& exchange, int line) {
  return "line " + std::to_string(line) + " of " + exchange;
}

}  // namespace

std::int64_t centsOf(std::int64_t costMicros) {
  constexpr std::int64_t microsPerCent = 10000;
  return (costMicros + microsPerCent / 2) / microsPerCent;
}

std::string costText(std::int64_t costMicros) {
  const std::int64_t cents = centsOf(costMicros);
  const std::string fraction = std::to_string(cents % 100);
  return std::to_string(cents / 100) + "." + (fraction.size() < 2 ? "0" : "") + fraction;
}

Usage computeUsage(const std::vector<Reading>& readings, const ReportQuery& query) {
  const std::size_t periodLength = query.by == Period::day ? 10 : 7;
  std::map<LineKey, std::pair<unsigned, std::string>> last;  // value and time
  std::map<RowKey, UsageRow> rows;
  Usage usage;
  for (const Reading& r : readings) {
    const std::string date = r.takenAt.substr(0, 10);
    const bool inRange = (query.from.empty() || date >= query.from) && (query.to.empty() || date <= query.to);
    for (const LineCounter& c : r.counters) {
      const auto before = last.find({r.exchange, c.line});
      std::int64_t units = 0;
      // A counter written by pbxcon starts the count anew; so does the
      // first reading of a line, as nothing says what came before it.
      if (r.kind == Kind::reading && before != last.end()) {
        const unsigned previous = before->second.first;
        if (c.value >= previous) {
          units = c.value - previous;
        } else if (previous >= wrapHigh && c.value < wrapLow) {
          units = c.value + counterModulus - previous;
        } else {
          units = c.value;
          if (inRange) {
            usage.notes.push_back(lineText(r.exchange, c.line) + ": the counter went down from " +
                                  std::to_string(previous) + " to " + std::to_string(c.value) + " between " +
                                  before->second.second + " and " + r.takenAt +
                                  " without a reset by pbxcon; counted from 0");
          }
        }
      }
      last[{r.exchange, c.line}] = {c.value, r.takenAt};
      if (!inRange || r.kind == Kind::reset) continue;
      UsageRow& row = rows[{r.exchange, r.takenAt.substr(0, periodLength), c.line}];
      row.units += units;
      row.costMicros += units * r.costMicros;
      row.currency = r.currency;
    }
  }
  usage.rows.reserve(rows.size());
  for (auto& [key, row] : rows) {
    std::tie(row.exchange, row.period, row.line) = key;
    usage.rows.push_back(std::move(row));
  }
  return usage;
}

}  // namespace ledger
