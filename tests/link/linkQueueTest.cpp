#include <gtest/gtest.h>

#include <array>

#include "link/linkQueue.h"

namespace serial {
namespace {

LinkPacket packetNumber(int n) {
  const std::uint8_t payload[3] = {static_cast<std::uint8_t>(n), 0, 0};
  return LinkPacket::make(payload, 1, 0, false);
}

TEST(LinkQueueTest, HoldsOneLessThanItsCapacityAndWrapsAround) {
  std::array<std::uint8_t, 16> storage{};  // four packets
  LinkQueue queue;
  queue.init(storage.data(), 18);  // a partial packet's bytes are not used
  EXPECT_EQ(queue.capacity(), 4);

  int next = 0, expected = 0;
  LinkPacket packet;
  // Fill to three, take two, and again: the indexes wrap around the storage.
  for (int round = 0; round < 3; ++round) {
    while (queue.put(packetNumber(next))) ++next;
    EXPECT_EQ(queue.count(), 3) << "round " << round;
    EXPECT_EQ(queue.freeRoom(), 1) << "round " << round;
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(queue.take(packet));
      EXPECT_EQ(packet.payload(0), expected++) << "round " << round;
    }
  }
  queue.reset();
  EXPECT_EQ(queue.count(), 0);
  EXPECT_FALSE(queue.take(packet));
}

TEST(LinkQueueTest, QueueWithoutStorageRefusesEverything) {
  LinkQueue queue;
  queue.init(nullptr, 200);
  EXPECT_EQ(queue.capacity(), 0);
  EXPECT_EQ(queue.freeRoom(), 0);
  EXPECT_FALSE(queue.put(packetNumber(1)));
  LinkPacket packet;
  EXPECT_FALSE(queue.take(packet));
}

}  // namespace
}  // namespace serial
