#include "ledger/ledgerReport.h"

#include <memory>
#include <optional>

namespace ledger {

namespace {

std::unique_ptr<ReportWriter> writerFor(const ReportRequest& request, const ReportSink& sink) {
  switch (request.form) {
    case ReportForm::csv:
      return csvWriter(sink);
    case ReportForm::json:
      return jsonWriter(sink);
    case ReportForm::html:
      return htmlWriter(sink, request.title);
    case ReportForm::text:
      break;
  }
  return textWriter(sink);
}

// What a pass over the request's readings found.
struct Pass {
  std::size_t readings = 0;
  std::vector<std::string> notes;
};

// Works out the usage of the request's readings, passing each table on to
// `table`; nothing when the ledger could not be read to the end.
std::optional<Pass> eachTable(const LedgerFile& file, const ReportRequest& request, const TableSink& table,
                              std::string& error) {
  UsageStream stream(request.query, table);
  Pass pass;
  const auto add = [&](const Reading& r, std::int64_t order) {
    stream.add(r, order);
    ++pass.readings;
  };
  if (!file.eachReading(request.exchange, add, error)) return std::nullopt;
  stream.finish();
  pass.notes = stream.notes();
  return pass;
}

}  // namespace

ReportEnd writeReport(const LedgerFile& file, const ReportRequest& request, const ReportSink& sink,
                      std::vector<std::string>& notes, std::string& error) {
  if (request.exchange.empty() && !file.noStrayCounters(error)) return ReportEnd::failed;
  const bool page = request.form == ReportForm::html;
  // The first pass checks every reading before a byte is written; a page
  // also learns its chart's outline from it.
  ChartOutline outline;
  const auto checked = eachTable(
      file, request,
      [&](std::span<const UsageRow> rows) {
        if (page) outline.add(rows);
      },
      error);
  if (!checked) return ReportEnd::failed;
  // The readings are not limited by date, so none at all means that the
  // ledger does not know the name.
  if (!request.exchange.empty() && checked->readings == 0) return ReportEnd::noReadings;

  const auto writer = writerFor(request, sink);
  writer->begin();
  if (page) {
    ChartWriter chart(outline, sink);
    chart.begin();
    if (!eachTable(
            file, request, [&](std::span<const UsageRow> rows) { chart.table(rows); }, error))
      return ReportEnd::failed;
    chart.end();
  }
  const auto written = eachTable(
      file, request, [&](std::span<const UsageRow> rows) { writer->table(rows); }, error);
  if (!written) return ReportEnd::failed;
  notes = written->notes;
  writer->end(notes);
  return ReportEnd::written;
}

}  // namespace ledger
