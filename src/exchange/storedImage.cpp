/*
 * Reads and changes the exchange's stored bytes in place: packed digits, charge counters, version
 * and factory reset. The questions about size, format and lines in use are worked out from the
 * header bytes at each call, so a header written by the console changes their answers at once.
 * Nothing is cached, and the view owns no memory.
 */
#include "exchange/storedImage.h"

#include <algorithm>

#include "exchange/littleEndian.h"

namespace exchange {

namespace {

constexpr std::uint8_t endNibble = 0xF;
// Two end nibbles, so a number slot filled with it counts as not in use.
constexpr std::uint8_t emptyDigitPair = 0xFF;
constexpr std::uint8_t allExtensions = 0xFF;
constexpr int smallExchangeLines = 8;
constexpr int positionsPerCard = 10;
constexpr int positionsPerCardOtherVariant = 8;

// With a variant other than 1, slot 0 serves every extension and slots 1 to
// 8 each serve the extension of their own number.
constexpr std::uint8_t onePerSlotMask(int k) {
  if (k == 0) return allExtensions;
  // Slot 3 gives 1 << 2 = 0x04, the bit of the third extension; slot 9 has no extension and gets
  // 0.
  if (k <= smallExchangeLines) return static_cast<std::uint8_t>(1u << (k - 1));
  return 0;
}

}  // namespace

void packDigits(std::string_view digits, std::span<std::uint8_t> field) {
  auto nibbleAt = [&](std::size_t i) -> std::uint8_t {
    if (i >= digits.size()) return endNibble;
    return static_cast<std::uint8_t>((digits[i] - '0') & 0x0F);
  };
  for (std::size_t k = 0; k < field.size(); ++k) {
    // "123" in a two-byte field becomes 0x21 0xF3. A number that fills the field has no end
    // nibble.
    field[k] = static_cast<std::uint8_t>(nibbleAt(2 * k) | nibbleAt(2 * k + 1) << 4);
  }
}

std::uint16_t StoredImage::chargeCounter(int lineIndex) const {
  return readWord(counters(), static_cast<std::size_t>(lineIndex) * image::counterSize);
}

void StoredImage::setChargeCounter(int lineIndex, std::uint16_t value) {
  writeWord(counters(), static_cast<std::size_t>(lineIndex) * image::counterSize, value);
}

void StoredImage::setVersion(SoftwareVersion version) {
  header()[headerField::versionMajor] = version.major;
  header()[headerField::versionMinor] = version.minor;
}

bool StoredImage::isSmallExchange() const {
  return headerByte(headerField::exchangeType) == 1 && headerByte(headerField::cardCount) == 0 &&
         headerByte(headerField::lineCount) <= smallExchangeLines;
}

bool StoredImage::hasLongFormat() const {
  // Version 1.92 is early; 1.93 and 2.00 are not.
  const bool earlySoftware =
      headerByte(headerField::versionMajor) == 1 && headerByte(headerField::versionMinor) < 93;
  return isSmallExchange() && !earlySoftware;
}

bool StoredImage::lineInUse(int lineIndex) const {
  if (lineIndex < image::firstTrunkIndex) return lineIndex < headerByte(headerField::lineCount);
  // Index 47 is 23 places past the first trunk: card 2, position 3, in use from three cards on.
  // With eight positions per card the stride stays ten, so indexes 32 and 33 are gaps.
  const int card = (lineIndex - image::firstTrunkIndex) / image::trunkCardStride;
  const int position = (lineIndex - image::firstTrunkIndex) % image::trunkCardStride;
  const int positions =
      headerByte(headerField::variant) == 1 ? positionsPerCard : positionsPerCardOtherVariant;
  return card < headerByte(headerField::cardCount) && position < positions;
}

void StoredImage::factoryReset() {
  const std::span<std::uint8_t, image::headerSize> h = header();
  const std::uint8_t firstLine =
      h[headerField::lineCount] != 0 ? image::firstExtensionNumber : image::firstTrunkNumber;
  h[headerField::targetNumber] = firstLine;
  h[headerField::lineNumberA] = firstLine;
  h[headerField::lineNumberB] = firstLine;

  // The masks follow the slots as they are before the slots are emptied.
  for (int k = 0; k < headerField::slotCount; ++k) {
    const std::size_t slot = headerField::numberSlots + k * headerField::slotSize;
    // The low nibble of a slot's first byte is its first digit; an end nibble there means the slot
    // is empty.
    const bool slotInUse = (h[slot] & 0x0F) != endNibble;
    h[headerField::slotMasks + k] =
        h[headerField::variant] == 1 ? (slotInUse ? allExtensions : 0) : onePerSlotMask(k);
  }
  std::fill_n(h.begin() + headerField::numberSlots, headerField::slotCount * headerField::slotSize,
              emptyDigitPair);

  for (int i = 0; i < image::lineCount; ++i) {
    const std::span<std::uint8_t, image::recordSize> r = record(i);
    for (std::size_t field : {recordField::lineClass, recordField::lineKind, recordField::target,
                              recordField::switchA, recordField::switchB}) {
      r[field] = 0;
    }
    // Packs to two zero bytes: the code becomes four digits 0, not an ended number.
    packDigits("0000", r.subspan(recordField::code, recordField::codeSize));
    packDigits("", r.subspan(recordField::externalNumber, recordField::externalNumberSize));
    setChargeCounter(i, 0);
  }
  // Byte 93 lies just past the short header, so only long header replies carry it.
  h[headerField::specialLine] = 0;
}

}  // namespace exchange
