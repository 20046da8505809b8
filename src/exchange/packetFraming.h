#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "exchange/exchangeProtocol.h"

namespace exchange {

// The message as 4-byte packets on channel 0: ceil(L / 3) packets, the last
// one flagged, payload bytes beyond a packet's count 0.
// Pre: the message holds at least one byte.
std::vector<std::uint8_t> frameMessage(std::span<const std::uint8_t> message);

// Groups the bytes from the console into packets and the packets into
// messages. Packets of count 0 carry nothing and end nothing; packets on
// channel 1 are dropped. A byte that comes more than `realignGap` after the
// one before starts a new packet and a new message, which is how this side
// follows the console re-opening its line.
//
// With strict framing the packets are counted from the first byte ever
// received and never re-aligned, as an exchange behind a network port that
// sees neither modem lines nor pauses counts them: a cut packet shifts every
// later packet, and a message whose last packet never came takes in the
// packets of the next one.
class MessageReader {
 public:
  explicit MessageReader(bool strictFraming = false) : strictFraming_(strictFraming) {}

  // The message that `byte`, arriving at `now`, completes; none otherwise.
  std::optional<std::vector<std::uint8_t>> push(std::uint8_t byte, Millis now);

 private:
  bool strictFraming_;
  std::array<std::uint8_t, packet::size> packet_{};
  std::size_t filled_ = 0;
  std::vector<std::uint8_t> message_;
  std::optional<Millis> lastByteAt_;
};

}  // namespace exchange
