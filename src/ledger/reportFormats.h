#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ledger/usage.h"

// The ledger report in the forms a user asks for. Each lists every row of
// the usage it is given: no page or row limit cuts a long range short. A
// writer puts out each exchange and period's table as it comes, so that a
// report of any length is written in the memory of one table.

namespace ledger {

// Where a report's bytes go, piece by piece.
using ReportSink = std::function<void(std::string_view bytes)>;

// A report written as the usage is worked out: what comes before the rows,
// then each exchange and period's rows, then what follows them with the
// notes.
class ReportWriter {
 public:
  virtual ~ReportWriter() = default;
  virtual void begin() {}
  virtual void table(std::span<const UsageRow> rows) = 0;
  virtual void end(const std::vector<std::string>& notes) = 0;
};

// A table per exchange and period, its total, then the notes.
std::unique_ptr<ReportWriter> textWriter(ReportSink sink);
// "exchange,period,line,units,cost,currency" and one row per line and
// period, CRLF as spreadsheets expect; the notes are left to the caller.
std::unique_ptr<ReportWriter> csvWriter(ReportSink sink);
// {"rows": [...], "notes": [...]}.
std::unique_ptr<ReportWriter> jsonWriter(ReportSink sink);

// What the page's chart needs to know before its first line is drawn: the
// periods along its axis, the lines it draws and the largest value.
struct ChartOutline {
  std::set<std::string> periods;
  std::set<std::pair<std::string, int>> series;  // exchange, line
  std::int64_t most = 1;
  void add(std::span<const UsageRow> rows);
};

// The chart of units per line over the periods, drawn as the rows come:
// each exchange's lines are drawn once its last period has come. Pre: the
// outline was made from the same rows.
class ChartWriter {
 public:
  ChartWriter(const ChartOutline& outline, ReportSink sink);
  void begin();
  void table(std::span<const UsageRow> rows);
  void end();

 private:
  void drawExchange();

  const ChartOutline& outline_;
  ReportSink sink_;
  std::vector<std::string> periods_;
  std::string exchange_;
  // The units of each of the exchange's lines by period, by line number.
  std::vector<std::vector<std::int64_t>> units_;
  std::size_t series_ = 0;
  std::string legend_;
};

// One self-contained page: the head, a chart of units per line over the
// periods (inline SVG, no script, nothing fetched), a table per period and
// the notes; black on white, so it prints as it shows. Its begin writes the
// head; the chart is written between begin and the first table by
// ChartWriter.
std::unique_ptr<ReportWriter> htmlWriter(ReportSink sink, const std::string& title);

// The same reports from a usage worked out whole.
std::string reportText(const Usage& usage);
std::string reportCsv(const Usage& usage);
std::string reportJson(const Usage& usage);
std::string reportHtml(const Usage& usage, const std::string& title);

}  // namespace ledger
