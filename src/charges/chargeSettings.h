#pragma once

#include <array>

// The settings that turn charge units into money, and where the report goes.

namespace charges {

// Report destinations: a text file, the standard printer device (PRN), and
// the printer ports LPT1 to LPT4 through the BIOS.
namespace destination {
inline constexpr int file = 0;
inline constexpr int printerDevice = 1;
inline constexpr int firstPort = 2;
inline constexpr int lastPort = 5;
}  // namespace destination

// reportLine when every line is reported.
inline constexpr int allLines = 255;

inline constexpr int currencyLength = 12;
inline constexpr int headingLength = 59;
inline constexpr float defaultCostPerUnit = 0.12f;

// Invariant: currencyText and reportHeading are terminated within their
// bytes; the bytes after a terminator are kept as they are (DEFAULT.DAT
// carries them).
struct ChargeSettings {
  float costPerUnit = defaultCostPerUnit;
  std::array<char, currencyLength + 1> currencyText{};
  // A backslash starts a new line of the heading.
  std::array<char, headingLength + 1> reportHeading{};
  // 0 to 5, see `destination`.
  int reportDestination = destination::printerDevice;
  // allLines, or the lineIndex reported alone.
  int reportLine = allLines;
};

// The three kept fields at their defaults: the cost 0.12, the currency TEXT 46
// (its first 12 characters) and an empty heading.
void setDefaultCharges(ChargeSettings& settings);

}  // namespace charges
