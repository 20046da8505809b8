#pragma once

#include <string>

#include "ledger/usage.h"

// The ledger report in the forms a user asks for. Each lists every row of
// the usage it is given: no page or row limit cuts a long range short.

namespace ledger {

// A table per exchange and period, its total, then the notes.
std::string reportText(const Usage& usage);
// "exchange,period,line,units,cost,currency" and one row per line and
// period, CRLF as spreadsheets expect.
std::string reportCsv(const Usage& usage);
// {"rows": [...], "notes": [...]}.
std::string reportJson(const Usage& usage);
// One self-contained page: a chart of units per line over the periods
// (inline SVG, no script, nothing fetched), a table per period and the
// notes; black on white, so it prints as it shows.
std::string reportHtml(const Usage& usage, const std::string& title);

}  // namespace ledger
