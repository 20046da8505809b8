#pragma once

#include <string>

#include "charges/chargeSettings.h"
#include "config/exchangeImage.h"
#include "pc/dosServices.h"

// The call-charge report: the counters of the image turned into money with
// the charge settings, as plain text for all lines or one line; and the
// one-line charge text shown for a line. Where the text goes is the screens'
// business (chargesMenu/reportOutput.h).

namespace charges {

// The date and time as the report's title shows them, from `now`: weekday
// (TEXT 26 to 32), day and ".", month (TEXT 33 to 44), the year in two
// digits between TEXT 431 and TEXT 432, a blank, the hour in two digits, ":",
// and the minutes in two digits between TEXT 399 and TEXT 400.
std::string dateTimeStampAt(const pc::DosDateTime& now);
// The same for the local time now.
std::string dateTimeStamp();

// The whole report with CR LF line ends: the heading (each backslash a line
// feed), the title with the model name and the date stamp, a rule as long as
// the title, then a block of three rows (numbers, units, cost) for each group
// of eight lines the model has (line allLines), or one sentence for the
// lineIndex `line`.
std::string chargeReportText(const config::ExchangeImage& image, const ChargeSettings& settings, int line,
                             const pc::DosDateTime& now);

// Whether the report of all lines shows line `lineIndex`: its block of eight
// belongs to the model.
bool lineReported(const config::ExchangeImage& image, int lineIndex);

// The report as a text file holds it: every LF as CR LF, as DOS text mode
// writes it.
std::string reportFileBytes(const std::string& report);

// The sentence shown for one line: its number, counter, cost and currency.
std::string lineChargeText(const config::ExchangeImage& image, const ChargeSettings& settings, int lineIndex);

}  // namespace charges
