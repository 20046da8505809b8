#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "config/imageHeader.h"
#include "config/imageLayout.h"
#include "config/lineRecord.h"

namespace config {

// The number shown to the user for a line: 21 to 44 for the extensions
// (lineIndex 0 to 23), 51 to 90 for the trunk positions (24 to 63; card c,
// position p gives 51 + 10c + p).
constexpr int lineNumber(int lineIndex) {
  return lineIndex < firstTrunkIndex ? lineIndex + firstExtensionNumber
                                     : lineIndex - firstTrunkIndex + firstTrunkNumber;
}

// The lineIndex shown as `number`, or -1 for a number no line has.
constexpr int lineIndexOf(int number) {
  if (number >= firstExtensionNumber && number < firstExtensionNumber + extensionCount) {
    return number - firstExtensionNumber;
  }
  if (number >= firstTrunkNumber && number < firstTrunkNumber + trunkCardCount * trunkCardStride) {
    return number - firstTrunkNumber + firstTrunkIndex;
  }
  return -1;
}

// The program's one copy of the exchange's configuration and call-charge
// counters: the 106-byte header, 64 line records of 21 bytes indexed by
// lineIndex, and 64 little-endian 16-bit counters, in this order. The bytes
// are exactly those of the configuration file and the link messages.
class ExchangeImage {
 public:
  // Every byte 0, `offline` set: the image before the start-up defaults.
  ExchangeImage() = default;

  std::span<std::uint8_t, imageSize> bytes() { return bytes_; }
  std::span<const std::uint8_t, imageSize> bytes() const { return bytes_; }

  ImageHeader header() { return ImageHeader(bytes().first<headerSize>()); }
  ConstImageHeader header() const { return ConstImageHeader(bytes().first<headerSize>()); }

  // Pre: 0 <= lineIndex < 64.
  LineRecord record(int lineIndex) {
    return LineRecord(bytes().subspan(recordsOffset + lineIndex * recordSize).first<recordSize>());
  }
  ConstLineRecord record(int lineIndex) const {
    return ConstLineRecord(bytes().subspan(recordsOffset + lineIndex * recordSize).first<recordSize>());
  }

  // The 64 counters as one block, as the counter reply carries them.
  std::span<std::uint8_t> counterBytes() { return bytes().subspan(countersOffset); }
  std::uint16_t chargeCounter(int lineIndex) const {
    return readWord(bytes(), countersOffset + lineIndex * counterSize);
  }
  void setChargeCounter(int lineIndex, std::uint16_t value) {
    writeWord(bytes(), countersOffset + lineIndex * counterSize, value);
  }

  bool isSmallExchange() const { return header().isSmallExchange(); }
  bool hasLongFormat() const { return header().hasLongFormat(); }
  int trunkPositionsPerCard() const { return header().trunkPositionsPerCard(); }
  // Whether the header's line count, trunk cards and variant give this line:
  // records and counters of other lines are kept but neither shown nor edited.
  bool lineInUse(int lineIndex) const;

  // The header as the program starts: every number slot empty, variant 1,
  // digitsA and digitsB empty, a type-1 exchange with 8 lines and no trunk
  // cards; every other header byte 0. Called once, before the first reset.
  void applyStartupDefaults();

  // Puts the settings that depend on the model, variant or mode back to their
  // defaults: the target and the two line numbers, the slot masks (derived
  // from the slots as they are now), the number slots, every line record's
  // settings, every charge counter and the special line. The model, version,
  // mode, variant, digitsA/B, language number, group masks and the reserved
  // bytes are kept.
  void resetConfiguration();

  // Companion state, not part of the bytes. `modified`: the image was edited
  // since it was last loaded from a file or confirmed by the exchange.
  // `offline`: no header has come from the exchange in this run.
  bool modified = false;
  bool offline = true;

 private:
  std::array<std::uint8_t, imageSize> bytes_{};
};

}  // namespace config
