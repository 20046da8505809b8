/*
 * Cuts messages into flagged packets and, in MessageReader, joins received bytes back into
 * messages. push fills one packet at a time and adds its payload to message_, which lives on
 * between calls until a packet flagged last hands it over.
 */
#include "exchange/packetFraming.h"

#include <algorithm>

namespace exchange {

std::vector<std::uint8_t> frameMessage(std::span<const std::uint8_t> message) {
  std::vector<std::uint8_t> wire;
  for (std::size_t start = 0; start < message.size(); start += packet::payloadSize) {
    const std::size_t count = std::min(packet::payloadSize, message.size() - start);
    // Seven bytes give packets with counts 3, 3 and 1; only in the third does start + count reach
    // 7.
    const bool last = start + count == message.size();
    wire.push_back(static_cast<std::uint8_t>(count | (last ? packet::lastBit : 0)));
    for (std::size_t i = 0; i < packet::payloadSize; ++i) {
      wire.push_back(i < count ? message[start + i] : 0);
    }
  }
  return wire;
}

std::optional<std::vector<std::uint8_t>> MessageReader::push(std::uint8_t byte, Millis now) {
  if (!strictFraming_ && lastByteAt_ && now > *lastByteAt_ + realignGap) {
    filled_ = 0;
    message_.clear();
  }
  lastByteAt_ = now;

  packet_[filled_++] = byte;
  if (filled_ < packet::size) return std::nullopt;
  filled_ = 0;

  const std::uint8_t header = packet_[0];
  const std::size_t count = std::min<std::size_t>(header & packet::countMask, packet::payloadSize);
  if (count == 0 || (header & packet::channelBit)) return std::nullopt;
  // Bytes beyond maxMessageSize are dropped, yet the message still ends at its last packet.
  for (std::size_t i = 0; i < count && message_.size() < maxMessageSize; ++i) {
    message_.push_back(packet_[1 + i]);
  }
  if (!(header & packet::lastBit)) return std::nullopt;
  std::vector<std::uint8_t> message;
  message.swap(message_);
  return message;
}

}  // namespace exchange
