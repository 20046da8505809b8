#pragma once

#include <string>

// Where a finished charge report goes: a text file named by the user, the
// standard printer device or a printer port, with problems shown in boxes;
// and the box with one line's charge.

namespace charges {

// How sending a report ended.
enum class SendResult { sent, cancelled, cannotWrite, printerNotAnswering, outOfPaper };

// Sends a finished report to `destination` (0 to 5). A file is named by the
// user (TEXT 5) relative to the current directory and written whole, each LF
// as CR LF; it gets no form feed. The printer device and the ports end the
// report with a form feed. A problem is shown to the user (TEXT 4, 102 or
// 104) and returned.
SendResult sendChargeReport(const std::string& report, int destination);

// Builds the report of the current image and charge settings for `line`
// (allLines or a lineIndex) and sends it to `destination`.
void writeChargeReport(int destination, int line);

// Shows lineChargeText for the current image in an info box.
void showLineCharge(int lineIndex);

}  // namespace charges
