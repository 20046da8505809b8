#pragma once

#include <cstdint>

#include "link/linkPacket.h"

namespace serial {

// A ring of packets in storage that the opener supplies. Packets are kept in
// the storage as their four wire bytes.
// Invariant: the queue never holds more than capacity - 1 packets, so a queue
// without storage (capacity 0) refuses every packet.
class LinkQueue {
 public:
  // Takes `bytes` of storage, room for bytes / 4 packets; absent storage gives
  // capacity 0. The queue starts empty.
  void init(std::uint8_t* storage, std::uint16_t bytes);
  // Forgets every queued packet.
  void reset();

  std::uint16_t capacity() const { return capacity_; }
  std::uint16_t count() const { return count_; }
  std::uint16_t freeRoom() const { return static_cast<std::uint16_t>(capacity_ - count_); }

  // False, with nothing queued, when the queue already holds capacity - 1.
  bool put(const LinkPacket& packet);
  // False when the queue is empty.
  bool take(LinkPacket& packet);

 private:
  std::uint8_t* storage_ = nullptr;
  std::uint16_t capacity_ = 0;
  std::uint16_t count_ = 0;
  std::uint16_t readIndex_ = 0;
  std::uint16_t writeIndex_ = 0;
};

}  // namespace serial
