#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "config/imageLayout.h"
#include "config/packedDigits.h"

namespace config {

// A read-only view of the 106 header bytes: the image's own header, or a copy
// of one (a file's header, a backup). Bytes 93 to 105 are the long header's;
// a short header leaves them as they were.
class ConstImageHeader {
 public:
  explicit ConstImageHeader(std::span<const std::uint8_t, headerSize> bytes) : bytes_(bytes) {}

  std::span<const std::uint8_t, headerSize> bytes() const { return bytes_; }

  // 0: the number slots and their masks are in force; 1: lineNumberA/B and digitsA/B.
  std::uint8_t mode() const { return bytes_[header::mode]; }
  // Extension lines: 0, 3, 8, 16 or 24.
  std::uint8_t lineCount() const { return bytes_[header::lineCount]; }
  // 1: ten positions per trunk card; anything else: eight.
  std::uint8_t variant() const { return bytes_[header::variant]; }
  std::uint8_t versionMajor() const { return bytes_[header::versionMajor]; }
  std::uint8_t versionMinor() const { return bytes_[header::versionMinor]; }
  // 0, or the lineNumber used instead of the group masks.
  std::uint8_t targetNumber() const { return bytes_[header::targetNumber]; }
  std::uint8_t specialFlag() const { return bytes_[header::specialFlag]; }
  // Trunk cards, 0 to 4.
  std::uint8_t cardCount() const { return bytes_[header::cardCount]; }
  // 1 or 2.
  std::uint8_t exchangeType() const { return bytes_[header::exchangeType]; }
  std::uint8_t lineNumberA() const { return bytes_[header::lineNumberA]; }
  std::uint8_t lineNumberB() const { return bytes_[header::lineNumberB]; }
  // Long header only. 0 = none; k = the extension with lineIndex k-1.
  std::uint8_t specialLine() const { return bytes_[header::specialLine]; }

  // Number slot k (0 to 9): ten packed digits.
  std::span<const std::uint8_t, header::slotSize> numberSlot(int k) const {
    return bytes_.subspan(header::numberSlots + k * header::slotSize).first<header::slotSize>();
  }
  std::string slotDigits(int k) const { return unpackDigits(numberSlot(k)); }
  // Bit j of mask k: extension j+1 belongs to slot k.
  std::uint8_t slotMask(int k) const { return bytes_[header::slotMasks + k]; }

  // digitsA and digitsB: a length byte and up to ten plain ASCII digits.
  std::string digitsA() const { return digitsAt(header::digitsA); }
  std::string digitsB() const { return digitsAt(header::digitsB); }

  std::uint16_t languageNumber() const { return readWord(bytes_, header::languageNumber); }
  // Group g (1 to 4): bit j set = extension j+1 belongs to the group.
  std::uint8_t groupMask(int g) const { return bytes_[header::groupMasks + g - 1]; }

  // A type-1 exchange without trunk cards and with at most 8 extensions.
  bool isSmallExchange() const { return exchangeType() == 1 && cardCount() == 0 && lineCount() <= 8; }
  // Small exchanges carry the long header and records, except software
  // versions 1.00 to 1.92.
  bool hasLongFormat() const { return isSmallExchange() && !(versionMajor() == 1 && versionMinor() < 93); }
  int trunkPositionsPerCard() const { return variant() == 1 ? 10 : 8; }

 protected:
  static constexpr std::size_t maxDigits = header::digitsFieldSize - 1;

 private:
  std::string digitsAt(std::size_t offset) const {
    const std::size_t length = bytes_[offset] < maxDigits ? bytes_[offset] : maxDigits;
    return std::string(reinterpret_cast<const char*>(&bytes_[offset + 1]), length);
  }

  std::span<const std::uint8_t, headerSize> bytes_;
};

// A writable view of the header bytes; it reads like ConstImageHeader and
// passes for one.
class ImageHeader : public ConstImageHeader {
 public:
  explicit ImageHeader(std::span<std::uint8_t, headerSize> bytes)
      : ConstImageHeader(bytes), writable_(bytes) {}

  std::span<std::uint8_t, headerSize> bytes() const { return writable_; }

  void setMode(std::uint8_t v) const { writable_[header::mode] = v; }
  void setLineCount(std::uint8_t v) const { writable_[header::lineCount] = v; }
  void setVariant(std::uint8_t v) const { writable_[header::variant] = v; }
  void setVersionMajor(std::uint8_t v) const { writable_[header::versionMajor] = v; }
  void setVersionMinor(std::uint8_t v) const { writable_[header::versionMinor] = v; }
  void setTargetNumber(std::uint8_t v) const { writable_[header::targetNumber] = v; }
  void setSpecialFlag(std::uint8_t v) const { writable_[header::specialFlag] = v; }
  void setCardCount(std::uint8_t v) const { writable_[header::cardCount] = v; }
  void setExchangeType(std::uint8_t v) const { writable_[header::exchangeType] = v; }
  void setLineNumberA(std::uint8_t v) const { writable_[header::lineNumberA] = v; }
  void setLineNumberB(std::uint8_t v) const { writable_[header::lineNumberB] = v; }
  void setSpecialLine(std::uint8_t v) const { writable_[header::specialLine] = v; }

  std::span<std::uint8_t, header::slotSize> numberSlot(int k) const {
    return writable_.subspan(header::numberSlots + k * header::slotSize).first<header::slotSize>();
  }
  void setSlotDigits(int k, std::string_view digits) const { packDigits(digits, numberSlot(k)); }
  void setSlotMask(int k, std::uint8_t v) const { writable_[header::slotMasks + k] = v; }

  void setDigitsA(std::string_view digits) const { setDigitsAt(header::digitsA, digits); }
  void setDigitsB(std::string_view digits) const { setDigitsAt(header::digitsB, digits); }

  void setLanguageNumber(std::uint16_t v) const { writeWord(writable_, header::languageNumber, v); }
  void setGroupMask(int g, std::uint8_t v) const { writable_[header::groupMasks + g - 1] = v; }

 private:
  // The digits beyond the new length keep their bytes.
  void setDigitsAt(std::size_t offset, std::string_view digits) const {
    const std::size_t length = digits.size() < maxDigits ? digits.size() : maxDigits;
    writable_[offset] = static_cast<std::uint8_t>(length);
    for (std::size_t i = 0; i < length; ++i) writable_[offset + 1 + i] = static_cast<std::uint8_t>(digits[i]);
  }

  std::span<std::uint8_t, headerSize> writable_;
};

}  // namespace config
