// DEFAULT.DAT, of any length and content, taken into the charge settings;
// what it accepts is written back as the same kept fields.
#include "charges/defaultsFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "charges/chargeSettings.h"
#include "text/textTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The program's table before its language file is loaded: every text empty.
  static text::TextTable texts;
  texts.makeCurrent();
  charges::ChargeSettings settings;
  charges::setDefaultCharges(settings);
  if (!charges::decodeDefaults(std::span<const std::uint8_t>(data, size), settings)) return 0;

  // An accepted file gives a cost in range and terminated texts, and reads
  // back the same from what the program would write.
  if (!(settings.costPerUnit >= 0.0f && settings.costPerUnit <= 999999.0f)) std::abort();
  if (!std::memchr(settings.currencyText.data(), 0, settings.currencyText.size())) std::abort();
  if (!std::memchr(settings.reportHeading.data(), 0, settings.reportHeading.size())) std::abort();
  const charges::DefaultsBytes written = charges::encodeDefaults(settings);
  charges::ChargeSettings again;
  if (!charges::decodeDefaults(written, again) || again.costPerUnit != settings.costPerUnit ||
      again.currencyText != settings.currencyText || again.reportHeading != settings.reportHeading) {
    std::abort();
  }
  return 0;
}
