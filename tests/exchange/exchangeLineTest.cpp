#include <gtest/gtest.h>

#include <array>

#include "exchangeTestTools.h"
#include "link/link.h"
#include "pc/dos.h"
#include "support/exchangeLine.h"

namespace exchangetest {
namespace {

using exchange::Fault;
using exchange::FaultKind;

// The console's link layer on COM1 of a test machine, the simulated exchange
// at the line's far end: what the program's own conversation sees.
class ExchangeLineTest : public testing::Test {
 protected:
  static constexpr std::uint16_t storageSize = 200;

  ExchangeLineTest() { current = this; }
  ~ExchangeLineTest() override { current = nullptr; }

  void open() {
    ASSERT_EQ(serial::linkOpen(link, ports, 1, onMessage, receive.data(), storageSize, outgoing.data(),
                               storageSize, nullptr, 0, incoming.data(), storageSize, nullptr, 0),
              0);
  }
  void send(const Bytes& message) {
    ASSERT_EQ(serial::linkSend(0, message.data(), static_cast<int>(message.size())),
              serial::SendResult::queued);
  }
  // Lets the virtual clock run while the program waits.
  void wait(unsigned ms) { pc::delay(ms); }

  sim::TestMachine tm;
  support::ExchangeLine line{tm, 1};
  serial::PortTable ports;
  serial::Link link;
  std::array<std::uint8_t, storageSize> receive{};
  std::array<std::uint8_t, storageSize> outgoing{};
  std::array<std::uint8_t, storageSize> incoming{};
  std::vector<Bytes> messages;

 private:
  static void onMessage(int length) {
    current->messages.emplace_back(current->receive.begin(), current->receive.begin() + length);
  }
  static inline ExchangeLineTest* current = nullptr;
};

TEST_F(ExchangeLineTest, AnswersAWholeFetchOnTheVirtualClock) {
  const config::ExchangeImage& image = line.exchange().image();
  open();
  send({2});
  wait(300);  // 107 bytes in 36 packets: 150 ms at 9600 baud
  ASSERT_EQ(messages.size(), 1u);
  const auto header = image.header().bytes();
  EXPECT_EQ(hex(messages[0]), hex(Bytes{23} + Bytes(header.begin(), header.end())));

  send({6});
  wait(300);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].size(), 129u);
  EXPECT_EQ(messages[1][0], 21);

  send({8});
  wait(1000);
  ASSERT_EQ(messages.size(), 2u + 8u);
  for (int i = 0; i < 8; ++i) {
    const auto r = image.record(i).bytes();
    EXPECT_EQ(hex(messages[2 + i]), hex(Bytes{22} + Bytes(r.begin(), r.end()))) << "record " << i;
  }
  EXPECT_EQ(line.exchange().received(), (std::vector<Bytes>{{2}, {6}, {8}}));
}

// A lost byte shifts the console's packet grouping; re-opening the link and
// repeating the command after its time-out brings the header whole.
TEST_F(ExchangeLineTest, ALostByteIsMadeGoodByReopeningAndRepeating) {
  line.exchange().addFault({FaultKind::dropByte, 2, 1, 5});
  open();
  send({2});
  wait(4400);
  for (const Bytes& m : messages) EXPECT_NE(m.size(), 107u) << "a whole header came through a shifted line";
  messages.clear();
  open();
  send({2});
  wait(300);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].size(), 107u);
  EXPECT_EQ(messages[0][0], 23);
}

TEST_F(ExchangeLineTest, TakesARecordAndConfirmsIt) {
  open();
  Bytes record = {7, 3, 2, 1, 0, 1, 0x21, 0x43};
  record.resize(22, 0xFF);
  send(record);
  wait(200);
  EXPECT_EQ(messages, (std::vector<Bytes>{{24, 3}}));
  const auto stored = line.exchange().image().record(3).bytes();
  EXPECT_EQ(hex(Bytes(stored.begin(), stored.end())), hex(Bytes(record.begin() + 1, record.end())));
}

}  // namespace
}  // namespace exchangetest
