#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "support/littleEndian.h"

// Byte layout of the configuration image. The same layout is the layout of
// the configuration file and of the link messages, so every field is read and
// written by its offset; multi-byte numbers are little-endian.

namespace config {

// The three blocks of the image, in this order.
inline constexpr std::size_t headerSize = 106;
inline constexpr std::size_t shortHeaderSize = 93;  // what exchanges without the long format carry
inline constexpr int lineCount = 64;                // line records and charge counters
inline constexpr std::size_t recordSize = 21;
inline constexpr std::size_t recordsOffset = headerSize;
inline constexpr std::size_t countersOffset = recordsOffset + lineCount * recordSize;
inline constexpr std::size_t counterSize = 2;
inline constexpr std::size_t imageSize = countersOffset + lineCount * counterSize;

// Short record forms: what an exchange without the long format sends, and
// what is sent to it (and held in old configuration files).
inline constexpr std::size_t shortRecordFromExchange = 18;
inline constexpr std::size_t shortRecordToExchange = 17;

// Line indexes: extensions first, then four trunk cards of ten positions.
inline constexpr int extensionCount = 24;
inline constexpr int firstTrunkIndex = 24;
inline constexpr int trunkCardCount = 4;
inline constexpr int trunkCardStride = 10;
// The number shown for index 0 and for the first trunk position.
inline constexpr int firstExtensionNumber = 21;
inline constexpr int firstTrunkNumber = 51;

// Offsets of the header fields.
namespace header {
inline constexpr std::size_t mode = 0;
inline constexpr std::size_t lineCount = 1;
inline constexpr std::size_t variant = 2;
inline constexpr std::size_t versionMajor = 3;
inline constexpr std::size_t versionMinor = 4;
inline constexpr std::size_t targetNumber = 5;
inline constexpr std::size_t numberSlots = 6;  // ten slots of slotSize bytes
inline constexpr int slotCount = 10;
inline constexpr std::size_t slotSize = 5;  // ten packed digits
inline constexpr std::size_t specialFlag = 56;
inline constexpr std::size_t cardCount = 57;
inline constexpr std::size_t exchangeType = 58;
inline constexpr std::size_t lineNumberA = 59;
inline constexpr std::size_t lineNumberB = 60;
inline constexpr std::size_t digitsA = 61;  // length byte, then up to 10 ASCII digits
inline constexpr std::size_t digitsB = 72;
inline constexpr std::size_t digitsFieldSize = 11;
inline constexpr std::size_t slotMasks = 83;  // one byte per number slot
// Long header only.
inline constexpr std::size_t specialLine = 93;
inline constexpr std::size_t languageNumber = 94;  // 16-bit
inline constexpr std::size_t groupMasks = 96;      // groups 1 to 4
inline constexpr int groupCount = 4;
inline constexpr std::size_t reserved = 100;  // 6 bytes, kept as received
}  // namespace header

// Offsets of the line record fields.
namespace record {
inline constexpr std::size_t index = 0;
inline constexpr std::size_t lineClass = 1;
inline constexpr std::size_t lineKind = 2;
inline constexpr std::size_t target = 3;
inline constexpr std::size_t switchA = 4;
inline constexpr std::size_t code = 5;  // 4 packed digits
inline constexpr std::size_t codeSize = 2;
inline constexpr std::size_t externalNumber = 7;  // 20 packed digits
inline constexpr std::size_t externalNumberSize = 10;
inline constexpr std::size_t switchB = 17;   // long format only
inline constexpr std::size_t reserved = 18;  // 3 bytes
// Values of `target` that are not line numbers.
inline constexpr std::uint8_t targetNone = 0;
inline constexpr std::uint8_t targetExternal = 1;
}  // namespace record

// The packed digit that ends a number, and the byte of an empty pair.
inline constexpr std::uint8_t endNibble = 0xF;
inline constexpr std::uint8_t emptyDigitPair = 0xFF;

using support::readWord;
using support::writeWord;

}  // namespace config
