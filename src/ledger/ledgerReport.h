#pragma once

#include <string>
#include <vector>

#include "ledger/ledgerFile.h"
#include "ledger/reportFormats.h"
#include "ledger/usage.h"

// The ledger report written from the ledger file as it is worked out: the
// rows go to their output a table at a time, so a report over years of
// readings of many exchanges takes the memory of one exchange's lines.

namespace ledger {

enum class ReportForm { text, csv, json, html };

struct ReportRequest {
  // The exchange reported; empty: every exchange.
  std::string exchange;
  ReportQuery query;
  ReportForm form = ReportForm::text;
  // The page's title and heading.
  std::string title;
};

// How a report ended: written whole; not begun, as the ledger holds no
// reading of the exchange asked for; or stopped by a ledger that cannot be
// read or is damaged.
enum class ReportEnd { written, noReadings, failed };

// Writes the report of `request` from `file` to `sink`. A first pass reads
// and checks every reading the report counts, and for a report of every
// exchange that no counters lie apart from their reading, so that a damaged
// ledger writes nothing (`error` then says what is wrong, as
// LedgerFile::readings says it); a page draws its chart in a pass of its
// own before its tables. `notes` receives the notes, which a CSV leaves to
// its caller.
ReportEnd writeReport(const LedgerFile& file, const ReportRequest& request, const ReportSink& sink,
                      std::vector<std::string>& notes, std::string& error);

}  // namespace ledger
