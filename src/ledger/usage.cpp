#include "ledger/usage.h"

#include <algorithm>
#include <map>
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
  // The last value of each line, by exchange and line number.
  struct Last {
    bool known = false;
    unsigned value = 0;
    const std::string* takenAt = nullptr;
  };
  std::map<std::string, std::vector<Last>> last;
  // The rows of each exchange and period, by line number; a slot that no
  // reading filled stays out of the usage.
  struct Slot {
    bool filled = false;
    UsageRow row;
  };
  std::map<std::pair<std::string, std::string>, std::vector<Slot>> periods;
  Usage usage;
  for (const Reading& r : readings) {
    const std::string date = r.takenAt.substr(0, 10);
    const bool inRange = (query.from.empty() || date >= query.from) && (query.to.empty() || date <= query.to);
    std::vector<Last>& lines = last[r.exchange];
    std::vector<Slot>* rows = inRange && r.kind == Kind::reading
                                  ? &periods[{r.exchange, r.takenAt.substr(0, periodLength)}]
                                  : nullptr;
    for (const LineCounter& c : r.counters) {
      const auto line = static_cast<std::size_t>(std::max(c.line, 0));
      if (line >= lines.size()) lines.resize(line + 1);
      Last& before = lines[line];
      std::int64_t units = 0;
      // A counter written by pbxcon starts the count anew; so does the
      // first reading of a line, as nothing says what came before it.
      if (r.kind == Kind::reading && before.known) {
        if (c.value >= before.value) {
          units = c.value - before.value;
        } else if (before.value >= wrapHigh && c.value < wrapLow) {
          units = c.value + counterModulus - before.value;
        } else {
          units = c.value;
          if (inRange) {
            usage.notes.push_back(lineText(r.exchange, c.line) + ": the counter went down from " +
                                  std::to_string(before.value) + " to " + std::to_string(c.value) +
                                  " between " + *before.takenAt + " and " + r.takenAt +
                                  " without a reset by pbxcon; counted from 0");
          }
        }
      }
      before = {true, c.value, &r.takenAt};
      if (!rows) continue;
      if (line >= rows->size()) rows->resize(line + 1);
      (*rows)[line].filled = true;
      UsageRow& row = (*rows)[line].row;
      row.line = c.line;
      row.units += units;
      row.costMicros += units * r.costMicros;
      row.currency = r.currency;
    }
  }
  for (auto& [key, slots] : periods) {
    for (Slot& slot : slots) {
      if (!slot.filled) continue;
      slot.row.exchange = key.first;
      slot.row.period = key.second;
      usage.rows.push_back(std::move(slot.row));
    }
  }
  return usage;
}

}  // namespace ledger
