#include <gtest/gtest.h>

#include "exchange/packetFraming.h"
#include "exchangeTestTools.h"

namespace exchangetest {
namespace {

TEST(PacketFraming, CutsMessagesIntoPacketsOnChannelZero) {
  struct Case {
    Bytes message;
    Bytes wire;
  };
  const Case cases[] = {
      {{0x11}, {0x81, 0x11, 0, 0}},
      {{1, 2, 3}, {0x83, 1, 2, 3}},
      {{1, 2, 3, 4}, {0x03, 1, 2, 3, 0x81, 4, 0, 0}},
      {{1, 2, 3, 4, 5, 6}, {0x03, 1, 2, 3, 0x83, 4, 5, 6}},
      {{0x18, 0x07, 0xAA, 0xBB, 0xCC}, {0x03, 0x18, 0x07, 0xAA, 0x82, 0xBB, 0xCC, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(exchange::frameMessage(c.message)), hex(c.wire)) << "message " << hex(c.message);
  }
}

// Bytes that arrive together at one moment.
struct Arrival {
  Bytes bytes;
  Millis at;
};

// What the reader makes of bytes that arrive at given times.
TEST(PacketFraming, ReaderGroupsPacketsIntoMessages) {
  struct Case {
    const char* name;
    std::vector<Arrival> arrivals;
    std::vector<Bytes> messages;
  };
  const Case cases[] = {
      {"one packet", {{{0x81, 2, 9, 9}, 0}}, {{2}}},
      {"three packets", {{{0x03, 1, 2, 3, 0x03, 4, 5, 6, 0x81, 7, 0, 0}, 0}}, {{1, 2, 3, 4, 5, 6, 7}}},
      {"two messages", {{{0x81, 6, 0, 0, 0x82, 5, 9, 0}, 0}}, {{6}, {5, 9}}},
      {"count above three takes three", {{{0x87, 1, 2, 3}, 0}}, {{1, 2, 3}}},
      {"count 0 carries and ends nothing",
       {{{0x03, 1, 2, 3, 0x80, 9, 9, 9, 0x00, 9, 9, 9, 0x81, 4, 0, 0}, 0}},
       {{1, 2, 3, 4}}},
      {"channel 1 dropped",
       {{{0xC1, 2, 0, 0, 0x03, 1, 2, 3, 0x41, 9, 0, 0, 0x81, 4, 0, 0}, 0}},
       {{1, 2, 3, 4}}},
      // Bytes 40 ms apart, as the console sends them, stay in one packet.
      {"console pace", {{{0x81}, 0}, {{2}, 40}, {{0}, 80}, {{0}, 120}}, {{2}}},
      {"a pause of exactly the gap keeps the grouping", {{{0x81, 2}, 0}, {{0, 0}, 1000}}, {{2}}},
      // The console gave up half-way through a packet, re-opened and sent
      // the command again.
      {"a longer pause restarts the packet", {{{0x81, 2}, 0}, {{0x81, 2, 0, 0}, 5000}}, {{2}}},
      {"a longer pause drops the unfinished message",
       {{{0x03, 9, 0xAA, 0xBB}, 0}, {{0x81, 2, 0, 0}, 4400}},
       {{2}}},
      // A lost byte shifts the grouping until the console falls silent.
      {"a lost byte shifts until a pause",
       {{{2, 0, 0}, 0}, {{0x81, 6, 0, 0}, 100}, {{0x81, 2, 0, 0}, 4500}},
       {{2}}},
  };
  for (const Case& c : cases) {
    exchange::MessageReader reader;
    std::vector<Bytes> messages;
    for (const Arrival& a : c.arrivals) {
      for (std::uint8_t b : a.bytes) {
        if (auto m = reader.push(b, a.at)) messages.push_back(*m);
      }
    }
    EXPECT_EQ(messages, c.messages) << c.name;
  }
}

// The console re-opens its line after a cut packet or a cut message and sends
// again: the default reader starts afresh after the pause, a strict one counts
// on from its first byte.
TEST(PacketFraming, StrictReaderNeverRealigns) {
  struct Case {
    const char* name;
    std::vector<Arrival> arrivals;
    std::vector<Bytes> realigned;
    std::vector<Bytes> strict;
  };
  const Case cases[] = {
      // Strict: 81 06 81 02 | 00 00 81 01 | 00 00 81 08 | 00 00 ...
      {"a cut packet shifts every later packet",
       {{{0x81, 6}, 0}, {frame({2}), 5000}, {frame({1}), 5200}, {frame({8}), 5400}},
       {{2}, {1}, {8}},
       {{6}}},
      {"a cut message swallows the next",
       {{{0x03, 7, 3, 0x44}, 0}, {frame({2}), 4400}, {frame({6}), 4600}},
       {{2}, {6}},
       {{7, 3, 0x44, 2}, {6}}},
      {"no pause: both shift alike", {{{0x81, 6}, 0}, {frame({2}), 80}}, {{6}}, {{6}}},
      {"whole packets: both read alike",
       {{frame({2}), 0}, {frame({7, 3, 0x44, 0x55}), 9000}},
       {{2}, {7, 3, 0x44, 0x55}},
       {{2}, {7, 3, 0x44, 0x55}}},
  };
  for (const Case& c : cases) {
    for (bool strict : {false, true}) {
      exchange::MessageReader reader(strict);
      std::vector<Bytes> messages;
      for (const Arrival& a : c.arrivals) {
        for (std::uint8_t b : a.bytes) {
          if (auto m = reader.push(b, a.at)) messages.push_back(*m);
        }
      }
      EXPECT_EQ(messages, strict ? c.strict : c.realigned) << c.name << (strict ? ", strict" : ", realigned");
    }
  }
}

TEST(PacketFraming, ReaderKeepsAtMost196BytesOfAMessage) {
  exchange::MessageReader reader;
  Bytes message(200, 0x5A);
  std::optional<Bytes> got;
  for (std::uint8_t b : frame(message)) {
    if (auto m = reader.push(b, 0)) got = m;
  }
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->size(), 196u);
}

}  // namespace
}  // namespace exchangetest
