#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// What the exchange stores, in the form it sends and takes it: a header, 64
// line records and 64 charge counters, one block after the other in the
// order a fetch brings them. Only the fields the exchange itself acts on are
// named here; every other byte is kept as the console wrote it.

namespace exchange {

// An exchange software version, major.minor (minor: two decimal digits).
struct SoftwareVersion {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  friend bool operator==(const SoftwareVersion&, const SoftwareVersion&) = default;
};

namespace image {
inline constexpr std::size_t headerSize = 106;
// What an exchange without the long format sends and takes of its header.
inline constexpr std::size_t shortHeaderSize = 93;
inline constexpr int lineCount = 64;  // line records and charge counters
inline constexpr std::size_t recordSize = 21;
// What an exchange without the long format sends of a record: its first
// bytes, up to the long format's switch.
inline constexpr std::size_t shortRecordSize = 18;
inline constexpr std::size_t counterSize = 2;  // little-endian
inline constexpr std::size_t recordsOffset = headerSize;
inline constexpr std::size_t countersOffset = recordsOffset + lineCount * recordSize;
// The counters as one block, as command 5 and reply 21 carry them.
inline constexpr std::size_t countersSize = lineCount * counterSize;
inline constexpr std::size_t size = countersOffset + countersSize;

// Line indexes: 24 extensions, then four trunk cards of ten positions. A
// line is named by its number (21 for index 0, 51 for the first trunk
// position) where a setting points at it.
inline constexpr int firstTrunkIndex = 24;
inline constexpr int trunkCardStride = 10;
inline constexpr int firstExtensionNumber = 21;
inline constexpr int firstTrunkNumber = 51;
}  // namespace image

// Offsets in the header.
namespace headerField {
inline constexpr std::size_t lineCount = 1;  // extensions: 0, 3, 8, 16 or 24
inline constexpr std::size_t variant = 2;    // 1: ten positions per trunk card; else eight
inline constexpr std::size_t versionMajor = 3;
inline constexpr std::size_t versionMinor = 4;
inline constexpr std::size_t targetNumber = 5;  // a line number, or 0 for the groups
inline constexpr std::size_t numberSlots = 6;
inline constexpr int slotCount = 10;
inline constexpr std::size_t slotSize = 5;  // ten packed digits
inline constexpr std::size_t cardCount = 57;
inline constexpr std::size_t exchangeType = 58;
inline constexpr std::size_t lineNumberA = 59;
inline constexpr std::size_t lineNumberB = 60;
inline constexpr std::size_t digitsA = 61;  // a length byte, then up to ten ASCII digits
inline constexpr std::size_t digitsB = 72;
inline constexpr std::size_t digitsSize = 11;
inline constexpr std::size_t slotMasks = 83;  // one byte per number slot, a bit per extension
// The long header's own fields.
inline constexpr std::size_t specialLine = 93;     // 0, or 1 + the extension's index
inline constexpr std::size_t languageNumber = 94;  // 16-bit
inline constexpr std::size_t groupMasks = 96;      // groups 1 to 4, a bit per extension
}  // namespace headerField

// Offsets in a line record.
namespace recordField {
inline constexpr std::size_t index = 0;  // the record's own line index
inline constexpr std::size_t lineClass = 1;
inline constexpr std::size_t lineKind = 2;
inline constexpr std::size_t target = 3;  // 0: none; 1: the external number; else a line number
inline constexpr std::size_t switchA = 4;
inline constexpr std::size_t code = 5;  // four packed digits
inline constexpr std::size_t codeSize = 2;
inline constexpr std::size_t externalNumber = 7;  // twenty packed digits
inline constexpr std::size_t externalNumberSize = 10;
inline constexpr std::size_t switchB = 17;  // long format only
inline constexpr std::uint8_t targetExternal = 1;
}  // namespace recordField

using ImageBytes = std::array<std::uint8_t, image::size>;

// The number a line is named by where a setting points at it.
constexpr std::uint8_t lineNumber(int lineIndex) {
  return static_cast<std::uint8_t>(lineIndex < image::firstTrunkIndex
                                       ? lineIndex + image::firstExtensionNumber
                                       : lineIndex - image::firstTrunkIndex + image::firstTrunkNumber);
}

// Stores `digits` as packed decimal digits, digit 2k in the low nibble of
// byte k and 2k+1 in the high one; an F nibble ends the number and fills the
// rest of the field. Digits beyond the field's room are dropped.
void packDigits(std::string_view digits, std::span<std::uint8_t> field);

// A view of the exchange's bytes, lent by their owner for the view's
// lifetime. It reads and writes each field at its offset.
class StoredImage {
 public:
  explicit StoredImage(std::span<std::uint8_t, image::size> bytes) : bytes_(bytes) {}

  std::span<std::uint8_t, image::size> bytes() { return bytes_; }
  std::span<const std::uint8_t, image::size> bytes() const { return bytes_; }
  std::span<std::uint8_t, image::headerSize> header() { return bytes_.first<image::headerSize>(); }
  std::span<const std::uint8_t, image::headerSize> header() const {
    return bytes_.first<image::headerSize>();
  }
  // Pre: 0 <= lineIndex < 64.
  std::span<std::uint8_t, image::recordSize> record(int lineIndex) {
    return bytes_.subspan(image::recordsOffset + lineIndex * image::recordSize).first<image::recordSize>();
  }
  std::span<const std::uint8_t, image::recordSize> record(int lineIndex) const {
    return bytes_.subspan(image::recordsOffset + lineIndex * image::recordSize).first<image::recordSize>();
  }
  std::span<std::uint8_t, image::countersSize> counters() { return bytes_.last<image::countersSize>(); }
  std::span<const std::uint8_t, image::countersSize> counters() const {
    return bytes_.last<image::countersSize>();
  }

  std::uint16_t chargeCounter(int lineIndex) const;
  void setChargeCounter(int lineIndex, std::uint16_t value);

  void setVersion(SoftwareVersion version);
  // A type-1 exchange without trunk cards and with at most eight extensions.
  bool isSmallExchange() const;
  // Small exchanges keep and send the long header and records, except those
  // of software 1.00 to 1.92.
  bool hasLongFormat() const;
  // Whether the header's extensions, trunk cards and variant give this line;
  // calls end only on lines in use.
  bool lineInUse(int lineIndex) const;

  // The reset that command 11 asks for, also the first step of a delivered
  // exchange's image: the target and the two line numbers name the first
  // line (of the extensions, or of the trunks without them), the slot masks
  // follow the slots as they are now (all extensions for a slot in use with
  // variant 1, one extension per slot otherwise), then every number slot,
  // every line's settings and counter, and the special line are cleared. The
  // model, version, variant, digits, language, groups and every record's
  // index and reserved bytes stay.
  void factoryReset();

 private:
  std::uint8_t headerByte(std::size_t field) const { return bytes_[field]; }

  std::span<std::uint8_t, image::size> bytes_;
};

}  // namespace exchange
