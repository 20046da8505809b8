/*
 * Checks what a send puts on the line, when, and what it returns. A message is cut into packets of
 * a header and three payload bytes, and the bytes go out before linkSend returns, so each test
 * reads the peer's record right after the call. The cases cover the packet format, the room a
 * queue must have, the pause before each byte, a transmitter that stalls, requests to stop, and a
 * link that is not open.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "linkFixture.h"
#include "pc/time.h"

namespace linktest {
namespace {

using LinkSendTest = LinkFixture;
using serial::SendResult;

// Values start at 1, so that up to 255 bytes no payload byte looks like the zeros that pad a last
// packet.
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
  // The header holds the payload count, plus 0x80 on the last packet: four bytes go out as 03 with
  // three bytes and 81 with one. An empty message still sends one packet, with count 0.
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
  // 132 bytes make 44 packets and are accepted; 133 need a 45th and are refused, although 200
  // bytes of storage hold 49 packets. A refused message puts nothing on the line, not even its
  // first packets.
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
  // Starting from the time before the send measures the pause ahead of the first byte too.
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
    // The fourth byte ends the first packet, so the stall meets the header of the second.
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

// Requests to stop while a message of 80 bytes (27 packets, 108 bytes on the
// line, 4.32 s) goes out: the first two let it end whole, the second saying
// once how long it still takes; from the third on the link stops at the next
// packet boundary, says so once, and the message is left unfinished.
TEST(LinkStopTest, OnlyAThirdRequestToStopCutsAMessage) {
  constexpr std::uint16_t storageSize = 200;
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> requests;  // after that many bytes, that many requests
    SendResult result;
    std::size_t wireBytes;
    std::vector<std::string> said;
  };
  const std::string endsIn = "the message on the line ends in about ";
  const std::string thenStops = " s, then the program stops; a third signal cuts it\n";
  const std::string cut =
      "the message on the line was cut at a packet boundary; the exchange may join it with the next "
      "message: switch the exchange off and on before the next transfer\n";
  // The time told is the bytes left times 40 ms, rounded up to whole seconds: 106 bytes are 4.24 s
  // and read 5, 100 are exactly 4 s and read 4. A cut waits for the packet's end: a third request
  // after byte 50 falls in the packet of bytes 49 to 52, so 52 go out. In the last packet, bytes
  // 105 to 108, that end is also the message's, so nothing is cut or said.
  const Case cases[] = {
      {"one", {{2, 1}}, SendResult::queued, 108, {}},
      {"two, 106 bytes left", {{2, 2}}, SendResult::queued, 108, {endsIn + "5" + thenStops}},
      {"two, 100 bytes left", {{8, 2}}, SendResult::queued, 108, {endsIn + "4" + thenStops}},
      {"two, 1 byte left", {{107, 2}}, SendResult::queued, 108, {endsIn + "1" + thenStops}},
      {"two one by one", {{2, 1}, {40, 1}}, SendResult::queued, 108, {endsIn + "3" + thenStops}},
      {"three inside the second packet", {{6, 3}}, SendResult::stopped, 8, {cut}},
      {"two, then a third", {{2, 2}, {50, 1}}, SendResult::stopped, 52, {endsIn + "5" + thenStops, cut}},
      {"three inside the last packet", {{105, 3}}, SendResult::queued, 108, {}},
      {"three before the message", {{0, 3}}, SendResult::stopped, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::TestMachine machine;
    sim::SerialPeer& line = machine.attachSerial(1);
    serial::PortTable ports;
    serial::Link fresh;
    std::array<std::uint8_t, storageSize> storage{};
    // Only outgoing queue 0 gets storage and there is no message handler, as nothing is received
    // here.
    ASSERT_EQ(serial::linkOpen(fresh, ports, 1, nullptr, nullptr, 0, storage.data(), storageSize, nullptr, 0,
                               nullptr, 0, nullptr, 0),
              0);
    int transmitted = 0;
    const auto request = [&] {
      for (const auto& [after, count] : c.requests) {
        // The count grows by one per byte, so each entry fires once.
        if (after == transmitted)
          for (int i = 0; i < count; ++i) machine.requestStop();
      }
    };
    // Serves the entries for byte 0, which must be in place before the send; the transmit hook
    // first runs at byte 1.
    request();
    line.onTransmit([&](std::uint8_t) {
      ++transmitted;
      request();
    });
    const Bytes message = countingBytes(80);
    EXPECT_EQ(serial::linkSend(serial::outgoing0, message.data(), 80), c.result);
    EXPECT_EQ(line.sent().size(), c.wireBytes);
    std::string said;
    for (const std::string& notice : c.said) said += notice;
    EXPECT_EQ(machine.stderrText(), said);
    // With 0 bytes nothing was begun and with 108 all is out, so only the cuts at 8 and 52 leave a
    // message unfinished.
    EXPECT_EQ(fresh.messageUnfinished, c.wireBytes % 108 != 0);
  }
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
