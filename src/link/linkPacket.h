#pragma once

#include <array>
#include <cstdint>

namespace serial {

// The 4-byte unit on the wire in both directions: a header byte, then three
// payload bytes. Bytes beyond the count are 0 when sent and ignored when
// received.
struct LinkPacket {
  static constexpr int size = 4;
  static constexpr int payloadSize = 3;
  // Header bits: payload count (1 to 3 in a valid packet), channel 1, last
  // packet of a message. Bits 3 to 5 are 0 when sent and ignored when received.
  static constexpr std::uint8_t countMask = 0x07;
  static constexpr std::uint8_t channelBit = 0x40;
  static constexpr std::uint8_t lastBit = 0x80;

  std::array<std::uint8_t, size> bytes{};

  // Pre: 0 <= count <= 3 and `data` holds `count` bytes.
  static LinkPacket make(const std::uint8_t* data, int count, int channel, bool last);

  std::uint8_t header() const { return bytes[0]; }
  int count() const { return bytes[0] & countMask; }
  int channel() const { return (bytes[0] & channelBit) ? 1 : 0; }
  bool last() const { return (bytes[0] & lastBit) != 0; }
  std::uint8_t payload(int i) const { return bytes[1 + i]; }
};

}  // namespace serial
