#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "charges/chargeSettings.h"
#include "cli/cliOptions.h"
#include "config/exchangeImage.h"
#include "ledger/reading.h"
#include "ledger/reportFormats.h"

// What the command-line program keeps in the ledger and reads from it: the
// readings of fetch, report and counters reset, and the ledger commands.

namespace cli {

// The ledger's file name beside the program, shared with the console.
inline constexpr const char* ledgerFileName = "PBXCON.DB";

// A reading of the image's counters, of the lines the exchange has, taken now
// by the machine's clock.
ledger::Reading readingOf(const config::ExchangeImage& image, const charges::ChargeSettings& settings,
                          std::int64_t costMicros, const std::string& exchange, ledger::Kind kind);

// Adds `reading` to the ledger at the host path `path`; false with `error`
// set to one line when it could not be written.
bool recordReading(const std::string& path, const ledger::Reading& reading, std::string& error);

// Why a ledger command could not do its work: one line, and the exit code
// that tells a script what to do about it (fileError for a ledger that
// cannot be read or is damaged, badUsage for an exchange it does not know).
struct LedgerFailure {
  ExitCode code = fileError;
  std::string message;
};

// Writes the ledger report of `o` from the ledger at `path` to `sink` as it
// is worked out, and gives the notes to print on standard error beside a
// CSV. False, with `failure` set, when the ledger cannot be read or is
// damaged, or holds no readings of the exchange that --exchange names (the
// message then lists those it holds); the report's first pass finds these
// before anything is written.
bool writeLedgerReport(const std::string& path, const Options& o, const ledger::ReportSink& sink,
                       std::vector<std::string>& separateNotes, LedgerFailure& failure);

// `ledger exchanges`: each exchange of the ledger at `path` with its first
// and last reading and the number of its readings, as a table under a line
// of headings, or with `json` as {"exchanges": [{"exchange": ..., "first":
// ..., "last": ..., "readings": ...}, ...]}, an exchange a line.
std::optional<std::string> ledgerExchanges(const std::string& path, bool json, LedgerFailure& failure);

// Reads counters files as readings at their modification times, oldest
// first; nothing, with `error` set, when one cannot be read or is no
// counters file (nothing is then imported).
std::optional<std::vector<ledger::Reading>> countersFileReadings(const std::vector<std::string>& files,
                                                                 const charges::ChargeSettings& settings,
                                                                 std::int64_t costMicros,
                                                                 const std::string& exchange,
                                                                 std::string& error);

}  // namespace cli
