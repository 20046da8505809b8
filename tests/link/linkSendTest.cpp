#include <gtest/gtest.h>

#include "linkFixture.h"
#include "pc/time.h"

namespace linktest {
namespace {

using LinkSendTest = LinkFixture;
using serial::SendResult;

Bytes countingBytes(int length) {
  Bytes bytes;
  for (int i = 0; i < length; ++i) bytes.push_back(static_cast<std::uint8_t>(i + 1));
  return bytes;
}

TEST_F(LinkSendTest, SplitsMessagesIntoPacketsOfThreeBytes) {
  struct Case {
    Bytes message;
    Bytes wire;
  };
  const Case cases[] = {
      {{0x11}, {0x81, 0x11, 0x00, 0x00}},
      {{0x11, 0x22, 0x33}, {0x83, 0x11, 0x22, 0x33}},
      {{1, 2, 3, 4}, {0x03, 1, 2, 3, 0x81, 4, 0, 0}},
      {{1, 2, 3, 4, 5, 6}, {0x03, 1, 2, 3, 0x83, 4, 5, 6}},
      {{}, {0x80, 0, 0, 0}},
  };
  ASSERT_EQ(open(), 0);
  for (const Case& c : cases) {
    EXPECT_EQ(send(0, c.message), SendResult::queued) << hex(c.message);
    EXPECT_EQ(hex(com1.takeSent()), hex(c.wire)) << "message " << hex(c.message);
  }
}

TEST_F(LinkSendTest, RefusesWhatTheQueueCannotHoldWithRoomToSpare) {
  struct Case {
    int queue;
    int length;
    SendResult result;
    std::size_t wireBytes;
  };
  const Case cases[] = {
      {0, 129, SendResult::queued, 43 * 4},
      {0, 132, SendResult::queued, 44 * 4},
      {0, 133, SendResult::noRoom, 0},
      {1, 1, SendResult::noRoom, 0},  // channel 1 has no storage
  };
  ASSERT_EQ(open(), 0);
  for (const Case& c : cases) {
    EXPECT_EQ(send(c.queue, countingBytes(c.length)), c.result) << "queue " << c.queue << ", " << c.length;
    EXPECT_EQ(com1.takeSent().size(), c.wireBytes) << "queue " << c.queue << ", " << c.length;
  }
}

TEST_F(LinkSendTest, PausesFortyMillisecondsBeforeEveryByte) {
  ASSERT_EQ(open(2), 0);
  const pc::Micros start = tm.now();
  ASSERT_EQ(send(0, countingBytes(6)), SendResult::queued);
  const auto& sent = com2.sent();
  ASSERT_EQ(sent.size(), 8u);
  EXPECT_TRUE(com1.sent().empty());
  pc::Micros previous = start;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_GE(sent[i].at - previous, 40000u) << "byte " << i;
    EXPECT_LT(sent[i].at - previous, 41000u) << "byte " << i;
    previous = sent[i].at;
  }
}

TEST_F(LinkSendTest, AbandonsTheRestAfterAboutFortyTicksOfStalledTransmitter) {
  ASSERT_EQ(open(), 0);
  // The line holds up after the first packet.
  int transmitted = 0;
  com1.onTransmit([&](std::uint8_t) {
    if (++transmitted == 4) com1.stallTransmitter(true);
  });
  const pc::Micros start = tm.now();
  EXPECT_EQ(send(0, countingBytes(6)), SendResult::transmitterStalled);
  const double elapsedMs = (tm.now() - start) / 1000.0;
  // Five pauses, then the wait for the fifth byte gives up.
  const double expectedMs = 5 * 40 + 40 * (pc::tickStart(1) / 1000.0);
  EXPECT_NEAR(elapsedMs, expectedMs, 60);
  EXPECT_EQ(hex(com1.takeSent()), "03 01 02 03");

  // The abandoned packet is not sent later.
  com1.stallTransmitter(false);
  EXPECT_EQ(send(0, {0x11}), SendResult::queued);
  EXPECT_EQ(hex(com1.takeSent()), "81 11 00 00");
}

TEST_F(LinkSendTest, SendsNothingWithoutAnOpenLink) {
  EXPECT_EQ(send(0, {0x11}), SendResult::notOpen) << "never opened";
  ASSERT_EQ(open(), 0);
  serial::linkClose();
  EXPECT_EQ(send(0, {0x11}), SendResult::notOpen) << "closed";
  EXPECT_TRUE(com1.sent().empty());
}

}  // namespace
}  // namespace linktest
