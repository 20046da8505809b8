/*
 * Converts between mask bytes and the extension digits a user reads or types.
 */
#include "config/extensionMasks.h"

#include <algorithm>

namespace config {

namespace {
// A mask byte has a bit for each of the first eight extensions only.
constexpr int maskBits = 8;
}  // namespace

std::string maskDigits(std::uint8_t mask, int lineCount) {
  // 24 lines show 8 positions, 3 lines show 3.
  const int shown = std::clamp(lineCount, 0, maskEntryLimit(lineCount));
  std::string digits;
  for (int j = 0; j < shown; ++j) {
    digits += (mask >> j & 1) ? static_cast<char>('1' + j) : maskAbsent;
  }
  return digits;
}

std::string maskEntryText(std::uint8_t mask, int lineCount) {
  const int shown = std::clamp(lineCount, 0, maskBits);
  std::string digits;
  for (int j = 0; j < shown; ++j) {
    if (mask >> j & 1) digits += static_cast<char>('1' + j);
  }
  return digits;
}

MaskEntry parseMaskEntry(std::string_view entry, int lineCount, bool numberInSlot) {
  std::uint8_t mask = 0;
  for (char c : entry) {
    // This check also keeps the shift below within bits 0 to 7.
    if (c < '1' || c > highestMaskDigit(lineCount)) return {MaskEntryResult::badDigit, 0};
    // Setting bits makes order and repeats irrelevant: "313" gives 4 | 1 = 5.
    mask = static_cast<std::uint8_t>(mask | 1 << (c - '1'));
  }
  // Every accepted digit sets a bit, so the mask is 0 here only for an empty entry.
  if (mask == 0 && numberInSlot) return {MaskEntryResult::emptyForNumber, 0};
  return {MaskEntryResult::ok, mask};
}

}  // namespace config
