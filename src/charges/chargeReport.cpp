/*
 * Turns the charge counters of an exchange image into money and lays them out as text, as a table
 * of eight-line blocks or as one sentence. Both forms take a line's cost from the same
 * multiplication, but each decides in its own way whether to show decimals. The table's choice of
 * blocks also answers whether a given line is reported, so the two cannot disagree. Only the
 * current time is fetched here, and the report takes even that from its caller.
 */
#include "charges/chargeReport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "charges/chargeTexts.h"
#include "config/exchangeModel.h"
#include "pc/dos.h"
#include "text/textTable.h"

namespace charges {

namespace {

constexpr const char* lineEnd = "\r\n";
// The widest padding in front of the numbers and in the cost row.
constexpr std::size_t widestPadding = 41;
constexpr int linesPerBlock = 8;
constexpr int blockCount = 8;

// Adds at most 255 characters per call. vsnprintf returns the length the full text would have had,
// so the minimum keeps the append inside the buffer; a negative result adds nothing.
__attribute__((format(printf, 2, 3))) void appendf(std::string& out, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n > 0) out.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

// A cost as kept: the counter times the cost per unit, in single precision.
float costOf(const config::ExchangeImage& image, const ChargeSettings& settings, int lineIndex) {
  return static_cast<float>(image.chargeCounter(lineIndex)) * settings.costPerUnit;
}

bool isWhole(float value) { return std::trunc(value) == value; }

// A whole cost as the report prints it. Costs stay far inside this type: at
// most 65535 units of at most 999999.
long long wholeCost(float value) { return static_cast<long long>(value); }

// Whether block b (lines 8b to 8b+7) belongs to the model: the extension
// blocks by the line count, the trunk blocks by the number of trunk cards.
bool blockPrinted(int b, int lineCount, int cardCount) {
  // With 16 lines and 2 cards, blocks 0, 1, 3 and 4 are printed: indexes 0 to 15 and 24 to 39.
  // Blocks 6 and 7 share the last case, so they appear together.
  switch (b) {
    case 0:
      return lineCount >= 3;
    case 1:
      return lineCount >= 16;
    case 2:
      return lineCount >= 24;
    case 3:
      return cardCount >= 1;
    case 4:
      return cardCount >= 2;
    case 5:
      return cardCount >= 3;
    default:
      return cardCount == 4;
  }
}

void appendBlock(std::string& out, const config::ExchangeImage& image, const ChargeSettings& settings,
                 int b) {
  const std::string label = text::text(textNumber::unitsLabel);
  const std::string currency = settings.currencyText.data();
  const int first = b * linesPerBlock;

  out.append(std::min(label.size(), widestPadding), ' ');
  // A two-digit number fills eight characters with its sign and five blanks, the same width as the
  // columns below.
  for (int i = first; i < first + linesPerBlock; ++i) appendf(out, "#%d     ", config::lineNumber(i));
  out += lineEnd;

  out += label;
  for (int i = first; i < first + linesPerBlock; ++i)
    appendf(out, "%-8d", static_cast<int>(image.chargeCounter(i)));
  out += lineEnd;

  out += currency;
  // The sizes are unsigned, so without this test a currency longer than the label would make the
  // difference wrap to a huge number.
  if (label.size() > currency.size())
    out.append(std::min(label.size() - currency.size(), widestPadding), ' ');
  // Decided once for the row by the unit cost, so that its columns share one format: at 0.12, 100
  // units show as 12.00 here, while chargeSentence shows 12.
  const bool wholeUnitCost = isWhole(settings.costPerUnit);
  for (int i = first; i < first + linesPerBlock; ++i) {
    const float cost = costOf(image, settings, i);
    if (wholeUnitCost) {
      appendf(out, "%-8lld", wholeCost(cost));
    } else {
      appendf(out, "%-8.2f", static_cast<double>(cost));
    }
  }
  out += lineEnd;
}

// The five texts from `first` around line number, counter, cost and currency,
// the cost whole or with the decimal format given.
std::string chargeSentence(const config::ExchangeImage& image, const ChargeSettings& settings, int lineIndex,
                           int wholeTexts, int decimalTexts, const char* decimalFormat) {
  const float cost = costOf(image, settings, lineIndex);
  const bool whole = isWhole(cost);
  // Each set is five consecutive texts, for example 358 to 362 for a whole cost in the report and
  // 363 to 367 for one with decimals.
  const int t = whole ? wholeTexts : decimalTexts;
  std::string out;
  appendf(out, "%s%d%s%d%s", text::text(t), config::lineNumber(lineIndex), text::text(t + 1),
          static_cast<int>(image.chargeCounter(lineIndex)), text::text(t + 2));
  if (whole) {
    appendf(out, "%lld", wholeCost(cost));
  } else {
    char number[64];
    // The format arrives at run time and must take exactly one double; the report pads to eight
    // characters, the one-line box does not.
    std::snprintf(number, sizeof number, decimalFormat, static_cast<double>(cost));
    out += number;
  }
  appendf(out, "%s%s%s", text::text(t + 3), settings.currencyText.data(), text::text(t + 4));
  return out;
}

}  // namespace

std::string reportFileBytes(const std::string& text) {
  std::string out;
  // The extra eighth is room for the added carriage returns; a text with more line feeds merely
  // makes the string grow.
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool lineReported(const config::ExchangeImage& image, int lineIndex) {
  // Tested before the division, because -1 / 8 is 0 in C++ and would pass as the first block.
  if (lineIndex < 0 || lineIndex >= config::lineCount) return false;
  return blockPrinted(lineIndex / linesPerBlock, image.header().lineCount(), image.header().cardCount());
}

std::string dateTimeStampAt(const pc::DosDateTime& now) {
  using namespace std::chrono;
  const year_month_day date{year{now.year}, month{static_cast<unsigned>(now.month)},
                            day{static_cast<unsigned>(now.day)}};
  // A date that does not exist falls back to index 0, Sunday, since its conversion to days would
  // give no dependable weekday.
  const int weekdayIndex = date.ok() ? static_cast<int>(weekday{sys_days{date}}.c_encoding()) : 0;
  // Clamping keeps the index within the twelve month texts: month 0 reads as January, 13 as
  // December.
  const int monthIndex = std::clamp(now.month, 1, 12) - 1;
  std::string out;
  appendf(out, "%s%d.%s", text::text(textNumber::firstWeekday + weekdayIndex), now.day,
          text::text(textNumber::firstMonth + monthIndex));
  // Two digits of the year, as the report always showed them; years past
  // 1999 give 00 onward rather than 100 onward.
  appendf(out, "%s%02d%s", text::text(textNumber::yearBefore), now.year % 100,
          text::text(textNumber::yearAfter));
  appendf(out, " %02d:", now.hour);
  if (now.minute < 10) out += '0';
  appendf(out, "%s%d%s", text::text(textNumber::minutesBefore), now.minute,
          text::text(textNumber::minutesAfter));
  return out;
}

std::string dateTimeStamp() { return dateTimeStampAt(pc::localDateTime()); }

std::string chargeReportText(const config::ExchangeImage& image, const ChargeSettings& settings, int line,
                             const pc::DosDateTime& now) {
  std::string heading = settings.reportHeading.data();
  std::replace(heading.begin(), heading.end(), '\\', '\n');

  std::string title = text::text(textNumber::reportTitle);
  title += config::modelName(image.header());
  title += "    ";
  title += dateTimeStampAt(now);
  // Measured once the model name and stamp are in the title, so the rule matches its full length.
  const std::string rule(title.size(), '-');

  std::string out = "\r\n\r\n\r\n";
  out += heading + lineEnd + title + lineEnd + rule + lineEnd;

  if (line == allLines) {
    const int lineCount = image.header().lineCount();
    const int cardCount = image.header().cardCount();
    for (int b = 0; b < blockCount; ++b) {
      if (blockPrinted(b, lineCount, cardCount)) appendBlock(out, image, settings, b);
    }
  } else if (line >= 0 && line < config::lineCount) {
    out += chargeSentence(image, settings, line, textNumber::reportLineWhole, textNumber::reportLineDecimal,
                          "%8.2f");
  }
  return out;
}

std::string lineChargeText(const config::ExchangeImage& image, const ChargeSettings& settings,
                           int lineIndex) {
  if (lineIndex < 0 || lineIndex >= config::lineCount) return {};
  return chargeSentence(image, settings, lineIndex, textNumber::lineChargeWhole,
                        textNumber::lineChargeDecimal, "%.2f");
}

}  // namespace charges
