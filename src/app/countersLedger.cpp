/*
 * Turns an exchange image into one ledger reading, marked as a plain reading or as a reset, and
 * adds it to the ledger file. Both public methods go through keep, which returns nothing on
 * success and the text to show the user on failure.
 */
#include "app/countersLedger.h"

#include "app/program.h"
#include "app/programFiles.h"
#include "ledger/imageReading.h"
#include "ledger/ledgerFile.h"
#include "pc/dos.h"
#include "text/textTable.h"

namespace app {

namespace {

constexpr const char* ledgerExtension = ".DB";
// The message of a ledger that cannot be written.
constexpr int ledgerUnwritten = 483;

}  // namespace

std::optional<std::string> CountersLedger::countersRead(const config::ExchangeImage& image) {
  return keep(image, ledger::Kind::reading);
}

std::optional<std::string> CountersLedger::countersWritten(const config::ExchangeImage& image) {
  return keep(image, ledger::Kind::reset);
}

std::optional<std::string> CountersLedger::keep(const config::ExchangeImage& image, ledger::Kind kind) {
  Program& program = Program::current();
  const auto path = pc::machine().dos().hostPath(programFileName(ledgerExtension));
  if (!path) return std::string(text::text(ledgerUnwritten));
  const charges::ChargeSettings& settings = program.charges.settings;
  const pc::DosDateTime now = pc::localDateTime();
  const ledger::Reading reading = ledger::readingOf(
      image, settings, ledger::costMicrosOf(settings.costPerUnit),
      "COM" + std::to_string(program.settings.selectedPort),
      ledger::timeText(now.year, now.month, now.day, now.hour, now.minute, now.second), kind);
  std::string error;
  // The ledger is opened anew for each reading, and add is reached only when the opening gave a
  // file. The detail in `error` is dropped: either failure gives the same message.
  auto file = ledger::LedgerFile::open(path->string(), true, error);
  if (!file || !file->add(reading, error)) return std::string(text::text(ledgerUnwritten));
  return std::nullopt;
}

}  // namespace app
