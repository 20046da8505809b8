/*
 * Connects the command-line program to the ledger: it turns an exchange image or saved counters
 * files into readings, adds a reading to a ledger file, and prints reports and the list of
 * exchanges. Each ledger function opens the file for its one call and shares no state with the
 * others. Failures travel back as text in error, or as a LedgerFailure that pairs the text with an
 * exit code. Report settings pass from Options into a ledger::ReportRequest, and the rows go
 * straight to the caller's sink.
 */
#include "cli/cliLedger.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "cli/cliFiles.h"
#include "ledger/imageReading.h"
#include "ledger/ledgerFile.h"
#include "ledger/ledgerReport.h"
#include "pc/codePage437.h"
#include "pc/dos.h"
#include "support/jsonText.h"

namespace cli {

namespace {

// A host file's modification time as local time.
std::optional<std::string> modifiedAt(const std::string& path, std::string& error) {
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(path, ec);
  if (ec) {
    error = path + ": " + ec.message();
    return std::nullopt;
  }
  // The file clock has its own epoch, so the time goes through the system clock before it can
  // become a time_t, which the local calendar conversion needs.
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  std::tm local{};
  localtime_r(&t, &local);
  // tm counts years from 1900 and months from 0: a tm_year of 124 with a tm_mon of 2 is March
  // 2024.
  return ledger::timeText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec);
}

}  // namespace

ledger::Reading readingOf(const config::ExchangeImage& image, const charges::ChargeSettings& settings,
                          std::int64_t costMicros, const std::string& exchange, ledger::Kind kind) {
  const pc::DosDateTime now = pc::localDateTime();
  return ledger::readingOf(image, settings, costMicros, exchange,
                           ledger::timeText(now.year, now.month, now.day, now.hour, now.minute, now.second),
                           kind);
}

bool recordReading(const std::string& path, const ledger::Reading& reading, std::string& error) {
  auto file = ledger::LedgerFile::open(path, true, error);
  // When the open fails, add is not called and error keeps what open put there.
  return file && file->add(reading, error);
}

bool writeLedgerReport(const std::string& path, const Options& o, const ledger::ReportSink& sink,
                       std::vector<std::string>& separateNotes, LedgerFailure& failure) {
  std::string error;
  auto file = ledger::LedgerFile::open(path, false, error);
  if (!file) {
    failure = {fileError, error};
    return false;
  }
  ledger::ReportRequest request;
  // A request without --exchange carries an empty name.
  request.exchange = o.exchange.value_or("");
  request.query = {o.from, o.to, o.by == ReportPeriod::day ? ledger::Period::day : ledger::Period::month};
  switch (o.form) {
    case ReportForm::text:
      request.form = ledger::ReportForm::text;
      break;
    case ReportForm::csv:
      request.form = ledger::ReportForm::csv;
      break;
    case ReportForm::json:
      request.form = ledger::ReportForm::json;
      break;
    case ReportForm::html:
      request.form = ledger::ReportForm::html;
      break;
  }
  request.title = "Call charges";
  if (o.exchange) request.title += " of " + *o.exchange;
  if (!o.from.empty()) request.title += " from " + o.from;
  if (!o.to.empty()) request.title += " to " + o.to;
  std::vector<std::string> notes;
  switch (ledger::writeReport(*file, request, sink, notes, error)) {
    case ledger::ReportEnd::written:
      break;
    case ledger::ReportEnd::failed:
      // Errors met after the opening get the path put before them here, whereas the opening error
      // above is passed on as it came.
      failure = {fileError, path + ": " + error};
      return false;
    // The message reads *o.exchange without a test, so this case relies on noReadings coming back
    // only for a request that names an exchange.
    case ledger::ReportEnd::noReadings: {
      const auto known = file->exchanges(error);
      if (!known) {
        failure = {fileError, path + ": " + error};
        return false;
      }
      std::string names;
      for (const ledger::ExchangeSummary& e : *known) names += (names.empty() ? "" : ", ") + e.exchange;
      failure = {badUsage, path + ": no readings of the exchange " + *o.exchange + "; " +
                               (names.empty() ? "it has no readings at all" : "it has readings of " + names)};
      return false;
    }
  }
  // In the other forms separateNotes is left as the caller passed it.
  if (o.form == ReportForm::csv) separateNotes = std::move(notes);
  return true;
}

std::optional<std::string> ledgerExchanges(const std::string& path, bool json, LedgerFailure& failure) {
  std::string error;
  auto file = ledger::LedgerFile::open(path, false, error);
  const auto known = file ? file->exchanges(error) : std::nullopt;
  if (!known) {
    // A null file means the opening failed and error is used as it is; otherwise the query failed
    // and the path is put before it.
    failure = {fileError, file ? path + ": " + error : error};
    return std::nullopt;
  }
  if (json) {
    support::Json list = support::Json::array();
    for (const ledger::ExchangeSummary& e : *known)
      list.push_back(
          {{"exchange", e.exchange}, {"first", e.first}, {"last", e.last}, {"readings", e.readings}});
    return support::indentedJson(support::Json{{"exchanges", std::move(list)}}, 2) + "\n";
  }
  const std::string nameHeading = "exchange";
  // Widths are counted in characters, not bytes, so names with accented letters still line up.
  // Starting from the heading keeps the column wide enough when each name is shorter than it.
  std::size_t nameWidth = nameHeading.size();
  for (const ledger::ExchangeSummary& e : *known)
    nameWidth = std::max(nameWidth, pc::utf8Characters(e.exchange));
  const auto row = [&](const std::string& name, const std::string& first, const std::string& last,
                       const std::string& count) {
    // nameWidth is the largest of the widths, so the subtraction cannot go below zero. The count
    // is set to the right in 8 places, the length of "readings": "42" gets 6 spaces before it, and
    // a longer count is printed whole.
    return name + std::string(nameWidth - pc::utf8Characters(name), ' ') + "  " + first + "  " + last + "  " +
           std::string(count.size() < 8 ? 8 - count.size() : 0, ' ') + count + "\n";
  };
  // Both time headings are padded by hand to 19 characters.
  std::string out = row(nameHeading, "first reading      ", "last reading       ", "readings");
  for (const ledger::ExchangeSummary& e : *known)
    out += row(e.exchange, e.first, e.last, std::to_string(e.readings));
  return out;
}

std::optional<std::vector<ledger::Reading>> countersFileReadings(const std::vector<std::string>& files,
                                                                 const charges::ChargeSettings& settings,
                                                                 std::int64_t costMicros,
                                                                 const std::string& exchange,
                                                                 std::string& error) {
  std::vector<ledger::Reading> readings;
  for (const std::string& path : files) {
    const auto bytes = readHostFile(path, error);
    if (!bytes) return std::nullopt;
    config::ExchangeImage image;
    // Each file gets a fresh image, so no counter of one file can remain in the reading of the
    // next.
    image.applyStartupDefaults();
    image.resetConfiguration();
    if (!putCountersFile(image, *bytes)) {
      error = path + ": not a counters file (" + std::to_string(bytes->size()) + " bytes, not " +
              std::to_string(countersFileSize) + ")";
      return std::nullopt;
    }
    const auto takenAt = modifiedAt(path, error);
    if (!takenAt) return std::nullopt;
    ledger::Reading r = readingOf(image, settings, costMicros, exchange, ledger::Kind::reading);
    // readingOf stamped the reading with the present time; the file's modification time replaces
    // it.
    r.takenAt = *takenAt;
    readings.push_back(std::move(r));
  }
  // The times are compared as text, so the order depends on timeText giving texts that sort as
  // their times do. Files with equal times keep the order in which they were named.
  std::stable_sort(readings.begin(), readings.end(),
                   [](const ledger::Reading& a, const ledger::Reading& b) { return a.takenAt < b.takenAt; });
  return readings;
}

}  // namespace cli
