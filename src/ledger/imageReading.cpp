/*
 * Fills one ledger reading from an exchange image and the charge settings, turning their code page
 * 437 text into UTF-8. Cost and time arrive as finished values, in the forms the two helpers
 * before readingOf produce.
 */
#include "ledger/imageReading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "config/exchangeModel.h"
#include "pc/codePage437.h"

namespace ledger {

namespace {

template <std::size_t n>
std::string fieldText(const std::array<char, n>& field) {
  // A field filled to its last byte has no terminator; the search then stops at the array's end
  // and the whole field is taken.
  return pc::cp437ToUtf8(std::string_view(
      field.data(), static_cast<std::size_t>(std::find(field.begin(), field.end(), '\0') - field.begin())));
}

}  // namespace

std::int64_t costMicrosOf(float costPerUnit) {
  constexpr double micros = 1e6;
  char text[32];
  // Scaling the float directly would carry its error along: 1234.56 is held as about 1234.560059
  // and would give 1234560059, while the text "1234.56" gives 1234560000.
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(costPerUnit));
  return std::llround(std::strtod(text, nullptr) * micros);
}

std::string timeText(int year, int month, int day, int hour, int minute, int second) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return text;
}

Reading readingOf(const config::ExchangeImage& image, const charges::ChargeSettings& settings,
                  std::int64_t costMicros, const std::string& exchange, const std::string& takenAt,
                  Kind kind) {
  Reading r;
  r.exchange = exchange;
  r.takenAt = takenAt;
  r.kind = kind;
  r.model = pc::cp437ToUtf8(config::modelName(image.header()));
  r.costMicros = costMicros;
  r.currency = fieldText(settings.currencyText);
  r.heading = fieldText(settings.reportHeading);
  for (int i = 0; i < config::lineCount; ++i) {
    if (image.lineInUse(i)) r.counters.push_back({config::lineNumber(i), image.chargeCounter(i)});
  }
  return r;
}

}  // namespace ledger
