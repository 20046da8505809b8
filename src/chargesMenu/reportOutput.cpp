#include "chargesMenu/reportOutput.h"

#include <string>

#include "charges/chargeReport.h"
#include "charges/chargeTexts.h"
#include "charges/charges.h"
#include "pc/bios.h"
#include "pc/dos.h"
#include "session/session.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogs.h"

namespace charges {

namespace {

constexpr char formFeed = 12;
// The longest file name the report's name prompt takes.
constexpr int fileNameLength = 39;

SendResult sendToFile(const std::string& report) {
  char name[fileNameLength + 1] = {};
  if (!ui::editText(text::text(textNumber::fileNamePrompt), name, fileNameLength, 0))
    return SendResult::cancelled;
  const std::string bytes = reportFileBytes(report);
  if (pc::writeWholeFile(name, bytes.data(), bytes.size()) != pc::WriteResult::written) {
    ui::messageBox(text::text(textNumber::cannotOpenFile));
    return SendResult::cannotWrite;
  }
  return SendResult::sent;
}

SendResult sendToPrinterDevice(const std::string& report) {
  std::string job = report;
  job += formFeed;
  const bool taken = pc::prnWrite(job.data(), job.size());
  pc::prnFlush();
  // A device that refuses the text is said so rather than passed over: the
  // user would otherwise wait for a report that never comes.
  if (!taken) {
    ui::messageBox(text::text(textNumber::printerNotAnswering));
    return SendResult::printerNotAnswering;
  }
  return SendResult::sent;
}

// The status after a character: a printer that does not answer or reports an
// error, one out of paper, or one that took it.
SendResult printerFault(int status) {
  if (status & (pc::Bios::PRN_TIMEOUT | pc::Bios::PRN_IO_ERROR)) return SendResult::printerNotAnswering;
  if (status & pc::Bios::PRN_OUT_OF_PAPER) return SendResult::outOfPaper;
  return SendResult::sent;
}

SendResult sendToPort(const std::string& report, int port) {
  // The initialisation's status says nothing about the first character.
  pc::biosprint(pc::Bios::PRN_INIT, 0, port);
  SendResult result = SendResult::sent;
  int status = 0;
  for (char c : report) {
    result = printerFault(status);
    if (result != SendResult::sent) break;
    status = pc::biosprint(pc::Bios::PRN_PRINT, static_cast<unsigned char>(c), port);
  }
  // The last character's status counts too, so that a report lost at its
  // very end is not taken for printed.
  if (result == SendResult::sent) result = printerFault(status);
  if (result == SendResult::printerNotAnswering) ui::messageBox(text::text(textNumber::printerNotAnswering));
  if (result == SendResult::outOfPaper) ui::messageBox(text::text(textNumber::printerOutOfPaper));
  // The page is ejected whatever happened, so that the next report starts on
  // a fresh one.
  pc::biosprint(pc::Bios::PRN_PRINT, formFeed, port);
  return result;
}

}  // namespace

SendResult sendChargeReport(const std::string& report, int destination) {
  if (destination == destination::file) return sendToFile(report);
  if (destination == destination::printerDevice) return sendToPrinterDevice(report);
  if (destination >= destination::firstPort && destination <= destination::lastPort) {
    return sendToPort(report, destination - destination::firstPort);
  }
  return SendResult::cancelled;
}

void writeChargeReport(int destination, int line) {
  const std::string report = chargeReportText(session::Session::current().image, Charges::current().settings,
                                              line, pc::localDateTime());
  static_cast<void>(sendChargeReport(report, destination));
}

void showLineCharge(int lineIndex) {
  const std::string sentence =
      lineChargeText(session::Session::current().image, Charges::current().settings, lineIndex);
  if (!sentence.empty()) ui::infoBox(sentence.c_str());
}

}  // namespace charges
