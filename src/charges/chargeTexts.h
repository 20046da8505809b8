#pragma once

// The numbers of the texts the call-charge functions show, in one place.

namespace charges::textNumber {

inline constexpr int cannotOpenFile = 4;
inline constexpr int fileNamePrompt = 5;
// Weekdays (0 = Sunday) and months (0 = January) of the date stamp.
inline constexpr int firstWeekday = 26;
inline constexpr int firstMonth = 33;
inline constexpr int defaultCurrency = 46;
// The label of the report's units row.
inline constexpr int unitsLabel = 101;
inline constexpr int printerNotAnswering = 102;
inline constexpr int printerOutOfPaper = 104;
inline constexpr int headingPrompt = 105;
inline constexpr int costPrompt = 106;
inline constexpr int currencyPrompt = 107;
inline constexpr int allLines = 108;
// The report destinations, in the order of their numbers 0 to 5.
inline constexpr int toFile = 109;
inline constexpr int toPrinterDevice = 253;
inline constexpr int toFirstPort = 110;  // LPT1 to LPT4: 110 to 113
inline constexpr int destinationLabel = 114;
inline constexpr int linesLabel = 115;
inline constexpr int reportFormTitle = 116;
inline constexpr int reportTitle = 247;
// The one-line report: five texts around the line number, counter, cost and
// currency, one set for a whole cost and one for a cost with decimals.
inline constexpr int reportLineWhole = 358;
inline constexpr int reportLineDecimal = 363;
// The same for the box shown for one line.
inline constexpr int lineChargeWhole = 368;
inline constexpr int lineChargeDecimal = 373;
// The form's line value: text, lineNumber, text.
inline constexpr int lineValueBefore = 378;
inline constexpr int lineValueAfter = 379;
// Around the minutes and around the year of the date stamp.
inline constexpr int minutesBefore = 399;
inline constexpr int minutesAfter = 400;
inline constexpr int yearBefore = 431;
inline constexpr int yearAfter = 432;

}  // namespace charges::textNumber

namespace charges::menuNumber {

inline constexpr int title = 33;
inline constexpr int heading = 34;
inline constexpr int cost = 35;
inline constexpr int currency = 36;
inline constexpr int counters = 37;
inline constexpr int lineCharge = 40;
inline constexpr int reset = 41;
inline constexpr int report = 42;

}  // namespace charges::menuNumber
