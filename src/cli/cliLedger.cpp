#include "cli/cliLedger.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "cli/cliFiles.h"
#include "cli/cp437.h"
#include "config/exchangeModel.h"
#include "ledger/ledgerFile.h"
#include "ledger/reportFormats.h"
#include "ledger/usage.h"
#include "pc/dos.h"

namespace cli {

namespace {

std::string timeText(int year, int month, int day, int hour, int minute, int second) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return text;
}

// A text field of the charge settings (code page 437, 0-terminated) as UTF-8.
template <std::size_t n>
std::string fieldText(const std::array<char, n>& field) {
  return cp437ToUtf8(std::string(field.data(), std::find(field.begin(), field.end(), '\0')));
}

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
  return timeText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec);
}

}  // namespace

ledger::Reading readingOf(const config::ExchangeImage& image, const charges::ChargeSettings& settings,
                          std::int64_t costMicros, const std::string& exchange, ledger::Kind kind) {
  const pc::DosDateTime now = pc::localDateTime();
  ledger::Reading r;
  r.exchange = exchange;
  r.takenAt = timeText(now.year, now.month, now.day, now.hour, now.minute, now.second);
  r.kind = kind;
  r.model = cp437ToUtf8(config::modelName(image.header()));
  r.costMicros = costMicros;
  r.currency = fieldText(settings.currencyText);
  r.heading = fieldText(settings.reportHeading);
  for (int i = 0; i < config::lineCount; ++i) {
    if (image.lineInUse(i)) r.counters.push_back({config::lineNumber(i), image.chargeCounter(i)});
  }
  return r;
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
