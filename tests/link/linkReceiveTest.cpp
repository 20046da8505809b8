/*
 * Sends raw line bytes from a simulated peer and checks which messages the link hands to its
 * handler. Packets are four bytes, a header and three payload places; the tests cover how headers
 * join packets into messages, what is dropped, and what a missing byte does. The link is opened,
 * the bytes arrive, and the collected messages are compared as text.
 */
#include <gtest/gtest.h>

#include <string>

#include "linkFixture.h"

namespace linktest {
namespace {

using LinkReceiveTest = LinkFixture;

Bytes repeatPacket(const Bytes& packet, int times) {
  Bytes bytes;
  for (int i = 0; i < times; ++i) bytes.insert(bytes.end(), packet.begin(), packet.end());
  return bytes;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Brackets keep the message bounds visible: {0A} and {0B, 0C} read [0A][0B 0C], and no message
// gives an empty text.
std::string show(const std::vector<Bytes>& messages) {
  std::string text;
  for (const Bytes& m : messages) {
    text += '[';
    text += hex(m) + "]";
  }
  return text;
}

TEST_F(LinkReceiveTest, ReassemblesMessagesFromPackets) {
  struct Case {
    const char* name;
    std::uint16_t receiveSize;
    Bytes wire;
    std::vector<Bytes> messages;
  };
  // In a header, bit 7 ends the message, bit 6 selects channel 1 and the low three bits count the
  // payload, at most 3: 0x87 asks for 7 and yields 3 bytes.
  const Case cases[] = {
      {"three packets", 200, {0x03, 1, 2, 3, 0x03, 4, 5, 6, 0x81, 7, 0, 0}, {{1, 2, 3, 4, 5, 6, 7}}},
      {"two messages", 200, {0x81, 0x0A, 0, 0, 0x82, 0x0B, 0x0C, 0}, {{0x0A}, {0x0B, 0x0C}}},
      {"bytes beyond the count", 200, {0x81, 0x0A, 0xFF, 0xFF}, {{0x0A}}},
      {"bits 3 to 5 ignored", 200, {0xB9, 0x0A, 0, 0}, {{0x0A}}},
      {"count above 3", 200, {0x87, 1, 2, 3}, {{1, 2, 3}}},
      {"header 0x00 carries nothing", 200, {0x03, 1, 2, 3, 0x00, 9, 9, 9, 0x81, 4, 0, 0}, {{1, 2, 3, 4}}},
      {"header 0x80 ends nothing", 200, {0x03, 1, 2, 3, 0x80, 9, 9, 9, 0x81, 4, 0, 0}, {{1, 2, 3, 4}}},
      {"lone header 0x80", 200, {0x80, 0, 0, 0}, {}},
      {"channel 1 message dropped", 200, {0x43, 1, 2, 3, 0xC1, 4, 0, 0}, {}},
      {"channel 1 between channel 0 packets",
       200,
       {0x03, 1, 2, 3, 0xC1, 9, 0, 0, 0x81, 4, 0, 0},
       {{1, 2, 3, 4}}},
      {"truncated to buffer size - 4",
       10,
       {0x03, 1, 2, 3, 0x03, 4, 5, 6, 0x83, 7, 8, 9},
       {{1, 2, 3, 4, 5, 6}}},
      {"49 packets fit the queue",
       200,
       repeatPacket({0x03, 7, 7, 7}, 48) + Bytes{0x81, 8, 0, 0},
       {repeatPacket({7, 7, 7}, 48) + Bytes{8}}},
      {"a 50th packet overflows and loses the message",
       200,
       repeatPacket({0x03, 7, 7, 7}, 49) + Bytes{0x81, 8, 0, 0} + Bytes{0x81, 9, 0, 0},
       {{9}}},
  };
  for (const Case& c : cases) {
    messages.clear();
    ASSERT_EQ(open(1, c.receiveSize), 0);
    com1.send(c.wire);
    letArrive(c.wire.size());
    EXPECT_EQ(show(messages), show(c.messages)) << c.name;
  }
}

TEST_F(LinkReceiveTest, LostByteShiftsThePacketsUntilTheLinkIsOpenedAgain) {
  ASSERT_EQ(open(), 0);
  const Bytes first = {0x03, 1, 2, 3, 0x81, 4, 0, 0};
  const Bytes second = {0x81, 9, 0, 0};

  // Without its first byte the stream splits into 01 02 03 81, 04 00 00 81 and 09 00 00 81; none
  // of these headers has bit 7 set, so no message ends.
  com1.dropNext(1);
  com1.send(first);
  com1.send(second);
  com1.send(second);
  letArrive(first.size() + 2 * second.size());
  EXPECT_EQ(show(messages), "") << "every later packet starts one byte late";

  // Opening drops the three bytes left over, so the next byte is taken as a header.
  ASSERT_EQ(open(), 0);
  com1.send(second);
  letArrive(second.size());
  EXPECT_EQ(show(messages), "[09]");
}

}  // namespace
}  // namespace linktest
