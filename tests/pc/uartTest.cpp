#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pc/dos.h"
#include "pc/machine.h"

namespace {
// Apart from the names of the test files this one may be compiled with.
namespace uartTest {

using pc::Pic8259Pair;
using pc::Uart8250;

// The far end of the line: records what the UART hands it.
struct LineLog {
  std::vector<std::uint8_t> sent;
  std::vector<pc::LineSettings> settings;
  std::vector<std::string> modem;  // "DTR RTS" as two 0/1 digits per call
  bool idle = true;
};

class FakeLine : public pc::SerialLine {
 public:
  explicit FakeLine(LineLog& log) : log_(log) {}
  void transmit(std::uint8_t byte) override { log_.sent.push_back(byte); }
  void configure(const pc::LineSettings& s) override { log_.settings.push_back(s); }
  void setModemControl(bool dtr, bool rts) override {
    log_.modem.push_back(std::string(dtr ? "1" : "0") + (rts ? "1" : "0"));
  }
  bool transmitterIdle() override { return log_.idle; }

 private:
  LineLog& log_;
};

constexpr std::uint16_t com1 = 0x3F8;

// The serial link's set-up: 8N1, receive interrupt on, divisor 12, RTS and
// OUT2 on, DTR off.
constexpr std::pair<int, std::uint8_t> linkSetUp[] = {
    {Uart8250::LCR, 0x03}, {Uart8250::IER, 0x01}, {Uart8250::LCR, 0x83}, {Uart8250::RBR_THR, 0x0C},
    {Uart8250::IER, 0x00}, {Uart8250::MCR, 0x0A}, {Uart8250::LCR, 0x03},
};

// A UART on COM1's address and line with its PIC, all lines open.
struct Bench {
  Pic8259Pair pic;
  LineLog log;
  Uart8250 uart{com1, 4, pic, std::make_unique<FakeLine>(log)};
  Bench() {
    pic.writePort(Pic8259Pair::masterData, 0x00);
    pic.writePort(Pic8259Pair::slaveData, 0x00);
  }
  void write(int reg, std::uint8_t value) { uart.writePort(static_cast<std::uint16_t>(com1 + reg), value); }
  std::uint8_t read(int reg) { return uart.readPort(static_cast<std::uint16_t>(com1 + reg)); }
  bool requested() const { return pic.requests(0) & 0x10; }
};

std::string describe(const pc::LineSettings& s) {
  return std::to_string(s.baud) + " " + std::to_string(s.dataBits) + s.parity + std::to_string(s.stopBits) +
         (s.breakOn ? " break" : "");
}

TEST(Uart8250, LinkSetUpSequenceGives9600EightNoneOneWithRtsOnly) {
  Bench b;
  for (auto [reg, value] : linkSetUp) b.write(reg, value);
  EXPECT_EQ(describe(b.uart.settings()), "9600 8N1");
  ASSERT_FALSE(b.log.settings.empty());
  EXPECT_EQ(describe(b.log.settings.back()), "9600 8N1");
  EXPECT_EQ(b.log.modem, std::vector<std::string>{"01"});
  EXPECT_EQ(b.read(Uart8250::IER), 0x01) << "the divisor high byte went to the latch, not to IER";
  EXPECT_EQ(b.read(Uart8250::MCR), 0x0A);
  EXPECT_TRUE(b.log.sent.empty()) << "divisor writes are not transmitted";

  // The program repeats the set-up before every message: the line is not
  // told again of settings it already has.
  const std::size_t configured = b.log.settings.size();
  for (auto [reg, value] : linkSetUp) b.write(reg, value);
  EXPECT_EQ(b.log.settings.size(), configured);
}

// The settings the line is told of, and the time a character takes at them
// (start bit, data bits, parity, stop bits), rounded up to a microsecond.
TEST(Uart8250, LineControlAndDivisorMapToSettings) {
  struct Case {
    std::uint8_t lcr;
    std::uint16_t divisor;
    const char* expected;
    pc::Micros character;
  };
  const Case cases[] = {
      {0x03, 12, "9600 8N1", 1042}, {0x03, 1, "115200 8N1", 87},        {0x03, 0x0180, "300 8N1", 33334},
      {0x1A, 96, "1200 7E1", 8334}, {0x0A, 96, "1200 7O1", 8334},       {0x2B, 6, "19200 8M1", 573},
      {0x3B, 6, "19200 8S1", 573},  {0x07, 12, "9600 8N2", 1146},       {0x00, 12, "9600 5N1", 730},
      {0x04, 12, "9600 5N2", 834},  {0x43, 12, "9600 8N1 break", 1042}, {0x03, 0, "0 8N1", 87},
  };
  for (const Case& c : cases) {
    Bench b;
    b.write(Uart8250::LCR, Uart8250::LCR_DLAB);
    b.write(Uart8250::RBR_THR, static_cast<std::uint8_t>(c.divisor & 0xFF));
    b.write(Uart8250::IER, static_cast<std::uint8_t>(c.divisor >> 8));
    EXPECT_TRUE(b.log.settings.empty()) << "nothing applies while the latch is open";
    EXPECT_EQ(b.read(Uart8250::RBR_THR), c.divisor & 0xFF);
    EXPECT_EQ(b.read(Uart8250::IER), c.divisor >> 8);
    b.write(Uart8250::LCR, c.lcr);
    ASSERT_EQ(b.log.settings.size(), 1u) << "lcr " << int(c.lcr);
    EXPECT_EQ(describe(b.log.settings[0]), c.expected) << "lcr " << int(c.lcr) << " divisor " << c.divisor;
    EXPECT_EQ(b.uart.characterTime(), c.character) << c.expected;
  }
}

TEST(Uart8250, InterruptIdentificationByPriority) {
  struct Case {
    std::uint8_t ier;
    int received;  // bytes handed to the UART
    bool written;  // a byte was written to THR since the last IIR read
    std::vector<std::uint8_t> iirReads;
  };
  const Case cases[] = {
      {0x00, 1, true, {0x01}},        {0x01, 0, true, {0x01}},
      {0x01, 1, false, {0x04, 0x04}},  // stays until the byte is read
      {0x03, 1, true, {0x04, 0x04}},   // received data outranks the holding register
      {0x02, 0, true, {0x02, 0x01}},   // reading the identification ends it
      {0x02, 0, false, {0x02, 0x01}},  // enabling it while empty raises it at once
      {0x0F, 0, false, {0x02, 0x01}},
  };
  for (const Case& c : cases) {
    Bench b;
    b.write(Uart8250::IER, c.ier);
    if (c.written) {
      b.read(Uart8250::IIR);
      b.write(Uart8250::RBR_THR, 'x');
    }
    for (int i = 0; i < c.received; ++i) b.uart.receive(static_cast<std::uint8_t>(i));
    std::vector<std::uint8_t> reads;
    for (std::size_t i = 0; i < c.iirReads.size(); ++i) reads.push_back(b.read(Uart8250::IIR));
    EXPECT_EQ(reads, c.iirReads) << "ier " << int(c.ier) << " received " << c.received << " written "
                                 << c.written;
  }

  // With both pending, reading the byte uncovers the holding register.
  Bench b;
  b.write(Uart8250::IER, 0x03);
  b.uart.receive('a');
  EXPECT_EQ(b.read(Uart8250::IIR), Uart8250::IIR_RX_DATA);
  EXPECT_EQ(b.read(Uart8250::RBR_THR), 'a');
  EXPECT_EQ(b.read(Uart8250::IIR), Uart8250::IIR_TX_EMPTY);
  EXPECT_EQ(b.read(Uart8250::IIR), Uart8250::IIR_NONE);
}

TEST(Uart8250, ReceivedBytesEnterTheBufferOneAtATime) {
  Bench b;
  for (std::uint8_t byte : {0x10, 0x20, 0x30}) b.uart.receive(byte);
  EXPECT_EQ(b.uart.pendingReceive(), 3u);
  std::vector<int> got;
  while (b.read(Uart8250::LSR) & Uart8250::LSR_DATA_READY) got.push_back(b.read(Uart8250::RBR_THR));
  EXPECT_EQ(got, (std::vector<int>{0x10, 0x20, 0x30}));
  EXPECT_EQ(b.uart.pendingReceive(), 0u);
  EXPECT_EQ(b.read(Uart8250::RBR_THR), 0x30) << "an empty buffer reads its last byte again";
  EXPECT_EQ(b.read(Uart8250::LSR) & (Uart8250::LSR_DATA_READY | Uart8250::LSR_OVERRUN), 0);
}

TEST(Uart8250, AFullFifoOverrunsAndLosesTheBytesPastIt) {
  Bench b;
  const std::size_t fifo = Uart8250::receiveFifoSize;
  for (std::size_t i = 0; i < fifo; ++i) b.uart.receive(static_cast<std::uint8_t>(i));
  EXPECT_EQ(b.uart.receiveRoom(), 0u);
  EXPECT_EQ(b.read(Uart8250::LSR) & Uart8250::LSR_OVERRUN, 0) << "a full FIFO has not yet overrun";
  b.uart.receive(0xEE);
  b.uart.receive(0xEF);
  EXPECT_EQ(b.uart.pendingReceive(), fifo);
  EXPECT_EQ(b.read(Uart8250::LSR), Uart8250::LSR_TX_HOLDING_EMPTY | Uart8250::LSR_TX_EMPTY |
                                       Uart8250::LSR_DATA_READY | Uart8250::LSR_OVERRUN);
  EXPECT_EQ(b.read(Uart8250::LSR) & Uart8250::LSR_OVERRUN, 0) << "reading LSR clears the overrun";

  // The bytes before the overrun arrive whole; the FIFO takes new ones as it
  // empties.
  std::vector<int> got;
  while (b.read(Uart8250::LSR) & Uart8250::LSR_DATA_READY) got.push_back(b.read(Uart8250::RBR_THR));
  ASSERT_EQ(got.size(), fifo);
  EXPECT_EQ(got.front(), 0);
  EXPECT_EQ(got.back(), static_cast<int>(fifo - 1));
  EXPECT_EQ(b.uart.receiveRoom(), fifo);
  b.uart.receive('n');
  EXPECT_EQ(b.read(Uart8250::RBR_THR), 'n');
}

TEST(Uart8250, InterruptReachesThePicOnlyThroughOut2) {
  Bench b;
  b.write(Uart8250::IER, Uart8250::IER_RX_DATA);
  b.write(Uart8250::MCR, Uart8250::MCR_RTS);
  b.uart.receive('a');
  EXPECT_FALSE(b.requested()) << "without OUT2 the line stays quiet";
  b.write(Uart8250::MCR, Uart8250::MCR_RTS | Uart8250::MCR_OUT2);
  EXPECT_TRUE(b.requested()) << "opening the gate with a byte waiting raises the line";
  b.read(Uart8250::RBR_THR);
  EXPECT_FALSE(b.requested()) << "reading the byte withdraws the request";

  // Each byte is a new edge: after the PIC took the first, the second one
  // raises the line again as soon as the first is read.
  b.uart.receive('b');
  b.uart.receive('c');
  b.pic.acknowledge(0x0C);
  EXPECT_FALSE(b.requested());
  EXPECT_EQ(b.read(Uart8250::RBR_THR), 'b');
  EXPECT_TRUE(b.requested());

  // Disabling the receive interrupt withdraws the request too.
  b.write(Uart8250::IER, 0x00);
  EXPECT_FALSE(b.requested());
  b.write(Uart8250::IER, Uart8250::IER_RX_DATA);
  EXPECT_TRUE(b.requested());
}

TEST(Uart8250, TransmitAndLineStatus) {
  Bench b;
  for (std::uint8_t byte : {0x81, 0x41, 0x00}) b.write(Uart8250::RBR_THR, byte);
  EXPECT_EQ(b.log.sent, (std::vector<std::uint8_t>{0x81, 0x41, 0x00}));

  struct Case {
    bool idle;
    int received;
    std::uint8_t lsr;
  };
  const Case cases[] = {{true, 0, 0x60}, {false, 0, 0x20}, {true, 1, 0x61}, {false, 2, 0x21}};
  for (const Case& c : cases) {
    Bench s;
    s.log.idle = c.idle;
    for (int i = 0; i < c.received; ++i) s.uart.receive(0);
    EXPECT_EQ(s.read(Uart8250::LSR), c.lsr) << "idle " << c.idle << " received " << c.received;
  }

  b.write(Uart8250::SCR, 0x5A);
  EXPECT_EQ(b.read(Uart8250::SCR), 0x5A);
  EXPECT_EQ(b.read(Uart8250::MSR), 0xB0) << "the far end reads as ready";
}

TEST(Uart8250, ModemControlGoesToTheLineAtEveryWrite) {
  Bench b;
  for (std::uint8_t mcr : {0x0A, 0x0B, 0x08, 0x03}) b.write(Uart8250::MCR, mcr);
  EXPECT_EQ(b.log.modem, (std::vector<std::string>{"01", "11", "00", "11"}));
}

// The receive path through a whole machine: a burst of bytes reaches a handler
// that reads one byte per interrupt and ends each interrupt.
class ManualClock : public pc::Backend {
 public:
  pc::Micros now() override { return clock_; }
  void charge(pc::Micros cost) override { clock_ += cost; }
  void inputPoll(pc::Machine&, bool) override {}
  void waitUntil(pc::Machine&, pc::Micros until) override { clock_ = until; }

 private:
  pc::Micros clock_ = 0;
};

std::vector<std::uint8_t> handled;
int handlerCalls = 0;

void receiveHandler() {
  ++handlerCalls;
  handled.push_back(pc::inportb(com1));
  pc::outportb(Pic8259Pair::masterCommand, Pic8259Pair::nonSpecificEoi);
}

TEST(Uart8250, BurstReachesAHandlerThatTakesOneBytePerInterrupt) {
  ManualClock backend;
  pc::Machine machine(backend);
  LineLog log;
  machine.attachSerial(1, std::make_unique<FakeLine>(log));
  handled.clear();
  handlerCalls = 0;

  pc::setvect(0x0C, receiveHandler);
  for (auto [reg, value] : linkSetUp) pc::outportb(static_cast<std::uint16_t>(com1 + reg), value);
  pc::outportb(Pic8259Pair::masterData, pc::inportb(Pic8259Pair::masterData) & ~0x10);

  const std::vector<std::uint8_t> burst = {0x83, 0x01, 0x02, 0x03, 0x81, 0x04, 0x00, 0x00};
  for (std::uint8_t byte : burst) machine.com(1)->receive(byte);
  EXPECT_TRUE(handled.empty()) << "nothing runs until the program calls into the machine";
  pc::delay(1);
  EXPECT_EQ(handled, burst);
  EXPECT_EQ(handlerCalls, static_cast<int>(burst.size()));
  EXPECT_EQ(machine.com(1)->pendingReceive(), 0u);
  EXPECT_EQ(machine.pic().inService(0), 0);
}

}  // namespace uartTest
}  // namespace
