#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "pc/pic8259.h"
#include "pc/uart8250.h"
#include "sim/serialPeer.h"
#include "sim/testMachine.h"

namespace sim {
namespace {

using pc::Uart8250;

constexpr std::uint16_t com1 = 0x3F8;
constexpr std::uint8_t com1Vector = 0x0C;  // IRQ 4
constexpr pc::Micros frame9600 = 1042;     // 1041.7 us, to the next whole microsecond

// What the receive interrupt handler saw. A handler is a plain function, so
// the record is the test file's.
struct Received {
  pc::Micros at;
  std::uint8_t byte;
  friend bool operator==(const Received&, const Received&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Received& r) {
    return out << "0x" << std::hex << int{r.byte} << std::dec << " at " << r.at;
  }
};
std::vector<Received>* received = nullptr;

void receiveHandler() {
  const pc::Micros at = pc::machine().backend().now();
  const std::uint8_t byte = pc::inportb(com1 + Uart8250::RBR_THR);
  received->push_back({at, byte});
  pc::outportb(pc::Pic8259Pair::masterCommand, pc::Pic8259Pair::nonSpecificEoi);
}

// A test machine with a line on COM1, its UART set up by "the program" as the
// link layer does (8N1 at 115200 / divisor, RTS and OUT2, receive interrupt)
// and its receive interrupt hooked.
struct Com1 {
  explicit Com1(std::uint16_t divisor = 12) : peer(tm.attachSerial(1)) {
    received = &log;
    pc::outportb(com1 + Uart8250::LCR, 0x83);
    pc::outportb(com1 + Uart8250::RBR_THR, static_cast<std::uint8_t>(divisor & 0xFF));
    pc::outportb(com1 + Uart8250::IER, static_cast<std::uint8_t>(divisor >> 8));
    pc::outportb(com1 + Uart8250::LCR, 0x03);
    pc::outportb(com1 + Uart8250::IER, Uart8250::IER_RX_DATA);
    pc::outportb(com1 + Uart8250::MCR, Uart8250::MCR_RTS | Uart8250::MCR_OUT2);
    pc::setvect(com1Vector, receiveHandler);
    pc::outportb(pc::Pic8259Pair::masterData, pc::inportb(pc::Pic8259Pair::masterData) & ~0x10);
  }
  ~Com1() { received = nullptr; }
  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> result;
    for (const Received& r : log) result.push_back(r.byte);
    return result;
  }
  bool transmitterEmpty() { return pc::inportb(com1 + Uart8250::LSR) & Uart8250::LSR_TX_EMPTY; }

  TestMachine tm;
  SerialPeer& peer;
  std::vector<Received> log;
};

TEST(SerialPeer, SeesTheLineSettingsAndModemControlTheProgramSet) {
  Com1 line;
  ASSERT_TRUE(line.peer.settings().has_value());
  EXPECT_EQ(*line.peer.settings(), (pc::LineSettings{9600, 8, 'N', 1, false}));
  EXPECT_TRUE(line.peer.rts());
  EXPECT_FALSE(line.peer.dtr());
}

// Bytes the peer sends reach the receive handler one frame apart, the first
// one frame after sending, at the baud rate the program set.
TEST(SerialPeer, DeliversBytesOneFrameApart) {
  struct Case {
    std::uint16_t divisor;
    std::vector<pc::Micros> arrivals;  // after sending
  };
  const Case cases[] = {
      {12, {1042, 2084, 3125}},    // 9600 baud: 1041.67 us a frame
      {96, {8334, 16667, 25000}},  // 1200 baud
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("divisor " + std::to_string(c.divisor));
    Com1 line(c.divisor);
    const pc::Micros start = line.tm.now();
    line.peer.send({0x11, 0x22, 0x33});
    EXPECT_EQ(line.peer.pendingToProgram(), 3u);
    line.tm.machine().delay(100);
    EXPECT_EQ(line.log, (std::vector<Received>{{start + c.arrivals[0], 0x11},
                                               {start + c.arrivals[1], 0x22},
                                               {start + c.arrivals[2], 0x33}}));
    EXPECT_EQ(line.peer.pendingToProgram(), 0u);
  }
}

TEST(SerialPeer, QueuesLaterSendsBehindEarlierOnesAndSendsAtATime) {
  Com1 line;
  const pc::Micros start = line.tm.now();
  line.peer.send({1});
  line.peer.send("\x02");
  line.peer.sendAt(start + 10000, {3});
  line.tm.machine().delay(20);
  EXPECT_EQ(line.log, (std::vector<Received>{
                          {start + frame9600, 1}, {start + 2084, 2}, {start + 10000 + frame9600, 3}}));
}

TEST(SerialPeer, FaultsActOnTheBytesGoingToTheProgram) {
  struct Case {
    const char* name;
    std::function<void(SerialPeer&)> fault;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      {"none", [](SerialPeer&) {}, {1, 2, 3, 4}},
      {"drop two", [](SerialPeer& p) { p.dropNext(2); }, {3, 4}},
      {"duplicate", [](SerialPeer& p) { p.duplicateNext(); }, {1, 1, 2, 3, 4}},
      {"insert", [](SerialPeer& p) { p.insertNext(0x99); }, {0x99, 1, 2, 3, 4}},
      {"silence", [](SerialPeer& p) { p.setSilent(true); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Com1 line;
    c.fault(line.peer);
    line.peer.send({1, 2, 3, 4});
    line.tm.machine().delay(20);
    EXPECT_EQ(line.bytes(), c.expected);
  }
}

TEST(SerialPeer, LostBytesStillTakeTheirTimeOnTheLine) {
  Com1 line;
  const pc::Micros start = line.tm.now();
  line.peer.dropNext(1);
  line.peer.send({1, 2});
  line.tm.machine().delay(10);
  ASSERT_EQ(line.log.size(), 1u);
  EXPECT_EQ(line.log[0], (Received{start + 2084, 2}));

  // Silence ends: what is sent afterwards arrives again.
  line.peer.setSilent(true);
  line.peer.send({5});
  line.tm.machine().delay(10);
  line.peer.setSilent(false);
  line.peer.send({6});
  line.tm.machine().delay(10);
  EXPECT_EQ(line.bytes(), (std::vector<std::uint8_t>{2, 6}));
}

TEST(SerialPeer, RecordsTransmittedBytesAndKeepsTheTransmitterBusyForAFrame) {
  Com1 line;
  EXPECT_TRUE(line.transmitterEmpty());
  const pc::Micros start = line.tm.now();
  pc::outportb(com1 + Uart8250::RBR_THR, 0x81);
  EXPECT_FALSE(line.peer.transmitterIdle());
  EXPECT_FALSE(line.transmitterEmpty());
  line.tm.backend().advanceTo(start + frame9600 - 5);
  EXPECT_FALSE(line.transmitterEmpty());
  line.tm.backend().advanceTo(start + frame9600 + 1);
  EXPECT_TRUE(line.transmitterEmpty());

  pc::outportb(com1 + Uart8250::RBR_THR, 0x42);
  ASSERT_EQ(line.peer.sent().size(), 2u);
  // The write itself charges one port access.
  EXPECT_EQ(line.peer.sent()[0].byte, 0x81);
  EXPECT_GE(line.peer.sent()[0].at, start);
  EXPECT_LE(line.peer.sent()[0].at, start + 1);
  EXPECT_EQ(line.peer.takeSent(), (std::vector<std::uint8_t>{0x81, 0x42}));
  EXPECT_TRUE(line.peer.takeSent().empty());
  pc::outportb(com1 + Uart8250::RBR_THR, 0x43);
  EXPECT_EQ(line.peer.takeSent(), (std::vector<std::uint8_t>{0x43}));
}

TEST(SerialPeer, StalledTransmitterNeverReportsEmpty) {
  Com1 line;
  line.peer.stallTransmitter(true);
  pc::outportb(com1 + Uart8250::RBR_THR, 0x81);
  line.tm.machine().delay(3000);
  EXPECT_FALSE(line.transmitterEmpty());
  line.peer.stallTransmitter(false);
  EXPECT_TRUE(line.transmitterEmpty());
}

// A peer that answers: it hears each byte once its frame is through and
// sends its answer back, which takes another frame.
TEST(SerialPeer, AnswersWhatTheProgramSends) {
  Com1 line;
  line.peer.onTransmit([&](std::uint8_t byte) { line.peer.send({static_cast<std::uint8_t>(byte + 1)}); });
  pc::outportb(com1 + Uart8250::RBR_THR, 0x10);
  const pc::Micros sentAt = line.peer.sent().at(0).at;
  line.tm.machine().delay(10);
  ASSERT_EQ(line.log.size(), 1u);
  EXPECT_EQ(line.log[0].byte, 0x11);
  EXPECT_EQ(line.log[0].at, sentAt + 2084);
}

// A line replaced while its bytes are on their way leaves no event behind
// that reaches it.
TEST(SerialPeer, ReplacedLineDropsWhatWasOnItsWay) {
  Com1 line;
  line.peer.send({1, 2, 3});
  SerialPeer& fresh = line.tm.attachSerial(1);
  line.tm.machine().delay(10);
  EXPECT_EQ(line.tm.machine().com(1)->pendingReceive(), 0u);
  EXPECT_EQ(line.tm.serial(1), &fresh);
}

}  // namespace
}  // namespace sim
