#include "cli/cliLedger.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "cli/cliFiles.h"
#include "ledger/imageReading.h"
#include "ledger/ledgerFile.h"
#include "ledger/reportFormats.h"
#include "ledger/usage.h"
#include "pc/dos.h"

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
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  std::tm local{};
  localtime_r(&t, &local);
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
  return file && file->add(reading, error);
}

std::optional<LedgerReport> ledgerReport(const std::string& path, const Options& o, std::string& error) {
  auto file = ledger::LedgerFile::open(path, false, error);
  if (!file) return std::nullopt;
  const auto readings = file->readings(o.exchange.value_or(""), error);
  if (!readings) return std::nullopt;
  ledger::ReportQuery query{o.from, o.to,
                            o.by == ReportPeriod::day ? ledger::Period::day : ledger::Period::month};
  const ledger::Usage usage = ledger::computeUsage(*readings, query);
  LedgerReport report;
  switch (o.form) {
    case ReportForm::text:
      report.output = ledger::reportText(usage);
      break;
    case ReportForm::csv:
      report.output = ledger::reportCsv(usage);
      report.separateNotes = usage.notes;
      break;
    case ReportForm::json:
      report.output = ledger::reportJson(usage);
      break;
    case ReportForm::html: {
      std::string title = "Call charges";
      if (o.exchange) title += " of " + *o.exchange;
      if (!o.from.empty()) title += " from " + o.from;
      if (!o.to.empty()) title += " to " + o.to;
      report.output = ledger::reportHtml(usage, title);
      break;
    }
  }
  return report;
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
    r.takenAt = *takenAt;
    readings.push_back(std::move(r));
  }
  std::stable_sort(readings.begin(), readings.end(),
                   [](const ledger::Reading& a, const ledger::Reading& b) { return a.takenAt < b.takenAt; });
  return readings;
}

}  // namespace cli
