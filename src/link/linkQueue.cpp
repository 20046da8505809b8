/*
 * Keeps packets in a ring: put and take each advance their own index, wrapping at the capacity,
 * and the count tells an empty queue.
 */
#include "link/linkQueue.h"

namespace serial {

void LinkQueue::init(std::uint8_t* storage, std::uint16_t bytes) {
  storage_ = storage;
  capacity_ = storage ? static_cast<std::uint16_t>(bytes / LinkPacket::size) : 0;
  reset();
}

void LinkQueue::reset() {
  count_ = 0;
  readIndex_ = 0;
  writeIndex_ = 0;
}

bool LinkQueue::put(const LinkPacket& packet) {
  // Capacity 0 makes the limit -1, so put returns before the modulo could divide by zero. 32 bytes
  // give capacity 8 and hold 7 packets.
  if (int{count_} >= int{capacity_} - 1) return false;
  std::uint8_t* place = storage_ + writeIndex_ * LinkPacket::size;
  for (int i = 0; i < LinkPacket::size; ++i) place[i] = packet.bytes[i];
  writeIndex_ = static_cast<std::uint16_t>((writeIndex_ + 1) % capacity_);
  ++count_;
  return true;
}

bool LinkQueue::take(LinkPacket& packet) {
  if (count_ == 0) return false;
  const std::uint8_t* place = storage_ + readIndex_ * LinkPacket::size;
  for (int i = 0; i < LinkPacket::size; ++i) packet.bytes[i] = place[i];
  readIndex_ = static_cast<std::uint16_t>((readIndex_ + 1) % capacity_);
  --count_;
  return true;
}

}  // namespace serial
