#pragma once

#include <cstdint>
#include <string>

#include "charges/chargeSettings.h"
#include "config/exchangeImage.h"
#include "ledger/reading.h"

// A ledger reading made from what the program holds: the image's counters
// of the lines the exchange has, its model, and the charge settings in
// force. The console and the command line make their readings alike, so
// that the ledger reads the same whichever took them.

namespace ledger {

// The cost per unit in millionths, as the decimal number it was typed as:
// DEFAULT.DAT keeps it as a float, which holds 0.12 as 0.119999997, and its
// entry takes at most six characters, so six digits give it back.
std::int64_t costMicrosOf(float costPerUnit);

// "YYYY-MM-DD HH:MM:SS".
std::string timeText(int year, int month, int day, int hour, int minute, int second);

// Texts of the image and the settings (code page 437) become UTF-8.
// `costMicros` is the cost per unit in force, which a command line may give
// apart from the settings.
Reading readingOf(const config::ExchangeImage& image, const charges::ChargeSettings& settings,
                  std::int64_t costMicros, const std::string& exchange, const std::string& takenAt,
                  Kind kind);

}  // namespace ledger
