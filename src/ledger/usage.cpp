/*
 * Works out units and costs from counter readings, one reading at a time. Each counter is compared
 * with the line's last value, which is kept up to date even by readings outside the range, and the
 * difference is added to the line's slot. A new exchange, a new period or the final finish empties
 * the slots into the table sink. Notes gather on the way and are sorted when asked for.
 */
#include "ledger/usage.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <utility>

namespace ledger {

namespace {

std::string lineText(const std::string& exchange, int line) {
  return "line " + std::to_string(line) + " of " + exchange;
}

}  // namespace

std::int64_t centsOf(std::int64_t costMicros) {
  constexpr std::int64_t microsPerCent = 10000;
  // Rounds half up by integer division, for costs of 0 or more: 12345000 gives 1235 and 12344999
  // gives 1234.
  return (costMicros + microsPerCent / 2) / microsPerCent;
}

std::string costText(std::int64_t costMicros) {
  const std::int64_t cents = centsOf(costMicros);
  const std::string fraction = std::to_string(cents % 100);
  return std::to_string(cents / 100) + "." + (fraction.size() < 2 ? "0" : "") + fraction;
}

UsageStream::UsageStream(const ReportQuery& query, TableSink table)
    : query_(query), periodLength_(query.by == Period::day ? 10 : 7), table_(std::move(table)) {}

void UsageStream::add(const Reading& r, std::int64_t order) {
  // The rows are passed on before exchange_ changes, as passOn stamps them with it. Line numbers
  // repeat between exchanges, so the old last values must be forgotten.
  if (!started_ || r.exchange != exchange_) {
    passOn();
    started_ = true;
    exchange_ = r.exchange;
    for (Last& last : lines_) last.known = false;
  }
  const std::string_view date = std::string_view(r.takenAt).substr(0, 10);
  // Comparing text works here, as dates with the year first and fixed widths sort by calendar.
  const bool inRange =
      (query_.from.empty() || date >= query_.from) && (query_.to.empty() || date <= query_.to);
  const bool counted = inRange && r.kind == Kind::reading;
  if (counted) {
    // A period ends where a later one begins, since each exchange's readings
    // come in the order they were taken.
    const std::string_view period = std::string_view(r.takenAt).substr(0, periodLength_);
    if (period != period_) {
      passOn();
      period_ = period;
    }
  }
  for (const LineCounter& c : r.counters) {
    const auto line = static_cast<std::size_t>(std::max(c.line, 0));
    if (line >= lines_.size()) lines_.resize(line + 1);
    Last& before = lines_[line];
    std::int64_t units = 0;
    // A counter written by pbxcon starts the count anew; so does the first
    // reading of a line, as nothing says what came before it.
    if (r.kind == Kind::reading && before.known) {
      if (c.value >= before.value) {
        units = c.value - before.value;
      } else if (before.value >= wrapHigh && c.value < wrapLow) {
        // From 65530 to 4: 4 + 65536 - 65530 = 10 units.
        units = c.value + counterModulus - before.value;
      } else {
        units = c.value;
        if (inRange) {
          notes_.push_back({r.takenAt, order,
                            lineText(r.exchange, c.line) + ": the counter went down from " +
                                std::to_string(before.value) + " to " + std::to_string(c.value) +
                                " between " + before.takenAt + " and " + r.takenAt +
                                " without a reset by pbxcon; counted from 0"});
        }
      }
    }
    before.known = true;
    before.value = c.value;
    before.takenAt = r.takenAt;
    // A reading that is not counted ends here, after its value is stored, so that the first one in
    // range can count from it.
    if (!counted) continue;
    if (line >= slots_.size()) slots_.resize(line + 1);
    Slot& slot = slots_[line];
    slot.filled = true;
    slot.row.line = c.line;
    slot.row.units += units;
    slot.row.costMicros += units * r.costMicros;
    slot.row.currency = r.currency;
  }
}

void UsageStream::finish() { passOn(); }

void UsageStream::passOn() {
  rows_.clear();
  for (Slot& slot : slots_) {
    if (!slot.filled) continue;
    slot.row.exchange = exchange_;
    slot.row.period = period_;
    rows_.push_back(std::move(slot.row));
    // Back to zero units, as add only adds to a slot.
    slot = Slot{};
  }
  // The sink never gets an empty table, and the rows it gets last only until rows_ is next
  // cleared.
  if (!rows_.empty()) table_(rows_);
}

std::vector<std::string> UsageStream::notes() const {
  std::vector<const Note*> sorted;
  sorted.reserve(notes_.size());
  for (const Note& note : notes_) sorted.push_back(&note);
  // Stable, so that notes of one reading stay in the order of its counters.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Note* a, const Note* b) {
    return std::tie(a->takenAt, a->order) < std::tie(b->takenAt, b->order);
  });
  std::vector<std::string> out;
  out.reserve(sorted.size());
  for (const Note* note : sorted) out.push_back(note->text);
  return out;
}

Usage computeUsage(const std::vector<Reading>& readings, const ReportQuery& query) {
  Usage usage;
  UsageStream stream(query, [&](std::span<const UsageRow> rows) {
    usage.rows.insert(usage.rows.end(), rows.begin(), rows.end());
  });
  // Each exchange's readings together, in the order they came.
  std::vector<std::size_t> order(readings.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorts indices, so the readings are not copied; a stable sort keeps each exchange in time
  // order, as add needs.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return readings[a].exchange < readings[b].exchange; });
  for (const std::size_t i : order) stream.add(readings[i], static_cast<std::int64_t>(i));
  stream.finish();
  usage.notes = stream.notes();
  return usage;
}

}  // namespace ledger
