#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The program's files and records keep their 16-bit numbers low byte first,
// as the PC does. These two are the only place that knows the byte order.

namespace support {

inline std::uint16_t readWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

inline void writeWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace support
