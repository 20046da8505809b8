/*
 * Checks the PC hardware and BIOS model through the calls a DOS program would make: port reads and
 * writes, peeks into the BIOS data area, the tick count and the printer service. Each test builds
 * a machine on a hand-driven clock, attaches stub lines or printers to it, and then reads the
 * result back through the free functions in pc. Those functions take no machine argument, so the
 * tests keep one machine alive at a time and build a new one for each table case. The stub
 * printers write to a log owned by the test, which shows what reached the device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "pc/comPorts.h"
#include "pc/dos.h"
#include "pc/machine.h"

namespace {

using pc::Bios;

// Time stands still except when the machine charges a cost, waits, or a test sets clock itself. A
// wait jumps straight to its end, so a delay costs no real time and tick counts can be checked
// exactly.
class ManualClock : public pc::Backend {
 public:
  pc::Micros now() override { return clock; }
  void charge(pc::Micros cost) override { clock += cost; }
  void inputPoll(pc::Machine&, bool) override {}
  void waitUntil(pc::Machine&, pc::Micros until) override { clock = until; }
  pc::Micros clock = 0;
};

class SilentLine : public pc::SerialLine {
 public:
  void transmit(std::uint8_t) override {}
};

// A printer with a settable status that records what it is given and each
// call made to it.
struct PrinterLog {
  std::uint8_t status = Bios::PRN_SELECTED | Bios::PRN_NOT_BUSY;
  std::string printed;
  std::vector<std::string> calls;
};

// The machine takes ownership of the printer, so results go to a log the test keeps. The tests
// declare that log after the machine, and it is therefore destroyed first: nothing in this class
// may use log_ during destruction.
class FakePrinter : public pc::ParallelPrinter {
 public:
  explicit FakePrinter(PrinterLog& log) : log_(log) {}
  std::uint8_t status() override {
    log_.calls.push_back("status");
    return log_.status;
  }
  std::uint8_t initialise() override {
    log_.calls.push_back("init");
    return log_.status;
  }
  std::uint8_t print(std::uint8_t byte) override {
    log_.calls.push_back("print");
    log_.printed.push_back(static_cast<char>(byte));
    return log_.status;
  }

 private:
  PrinterLog& log_;
};

// The backend must be declared before the machine, which is built on a reference to it and has to
// be destroyed first.
struct Fixture {
  ManualClock backend;
  pc::Machine machine{backend};
};

// Reads the four consecutive words of a port table, two bytes apart, from the machine that is
// alive at the time of the call.
std::vector<std::uint16_t> table(std::uint16_t offset) {
  std::vector<std::uint16_t> words;
  for (int i = 0; i < 4; ++i)
    words.push_back(pc::peek(Bios::dataSegment, static_cast<std::uint16_t>(offset + 2 * i)));
  return words;
}

std::string portsText(const std::vector<int>& ports) {
  std::string text;
  for (int n : ports) text += std::to_string(n) + " ";
  return text.empty() ? "none" : text;
}

// Every port the machine has is listed, whether a line is attached to it or
// not: a stored port 2 must stay port 2 when only COM2 has a device.
TEST(BiosDataArea, SerialTableListsEveryPortTheMachineHas) {
  struct Case {
    int ports;
    std::vector<int> attached;
    std::vector<std::uint16_t> expected;
  };
  // The table reaches up to the larger of the configured count and the highest attached port. With
  // 0 configured and lines on 1 and 3, COM2 is filled in as well, giving three addresses and a
  // closing zero.
  const Case cases[] = {
      {4, {}, {0x3F8, 0x2F8, 0x3E8, 0x2E8}},
      {4, {2}, {0x3F8, 0x2F8, 0x3E8, 0x2E8}},
      {0, {}, {0, 0, 0, 0}},
      {1, {}, {0x3F8, 0, 0, 0}},
      {0, {2}, {0x3F8, 0x2F8, 0, 0}},
      {0, {1, 3}, {0x3F8, 0x2F8, 0x3E8, 0}},
      {2, {1}, {0x3F8, 0x2F8, 0, 0}},
      {0, {4}, {0x3F8, 0x2F8, 0x3E8, 0x2E8}},
  };
  for (const Case& c : cases) {
    ManualClock backend;
    pc::MachineConfig config;
    config.serialPorts = c.ports;
    pc::Machine machine(backend, config);
    for (int n : c.attached) machine.attachSerial(n, std::make_unique<SilentLine>());
    EXPECT_EQ(table(Bios::serialTable), c.expected)
        << c.ports << " ports, lines on " << portsText(c.attached);
    // Addresses fill the table from the front without gaps, so the number of non-zero words must
    // equal the port count the machine reports.
    EXPECT_EQ(machine.serialPorts(), static_cast<int>(std::count_if(c.expected.begin(), c.expected.end(),
                                                                    [](std::uint16_t a) { return a != 0; })))
        << c.ports << " ports, lines on " << portsText(c.attached);
  }
}

// A port with no cable takes what the program writes and gives nothing back:
// the program's own time-outs tell the user.
TEST(SerialPorts, APortWithoutALineSendsNowhereAndReceivesNothing) {
  Fixture f;
  ASSERT_NE(f.machine.com(1), nullptr);
  const std::uint16_t com1 = pc::comAddress[0];
  // Bit 7 of LCR turns the next two registers into the baud divisor. The divisor is 0x000C, or 12,
  // and 115200 / 12 gives the 9600 baud checked at the end. Writing 0x03 afterwards clears the bit
  // and keeps 8 data bits, so the second write to IER really reaches the interrupt enable
  // register.
  pc::outportb(com1 + pc::Uart8250::LCR, 0x83);
  pc::outportb(com1 + pc::Uart8250::RBR_THR, 0x0C);
  pc::outportb(com1 + pc::Uart8250::IER, 0x00);
  pc::outportb(com1 + pc::Uart8250::LCR, 0x03);
  pc::outportb(com1 + pc::Uart8250::IER, pc::Uart8250::IER_RX_DATA);
  pc::outportb(com1 + pc::Uart8250::MCR, pc::Uart8250::MCR_RTS | pc::Uart8250::MCR_OUT2);
  for (std::uint8_t byte : {0x03, 0xDD, 0x01, 0x00}) {
    // The transmitter has to report empty again after each byte even though no line takes it;
    // otherwise a program polling this bit would hang.
    EXPECT_TRUE(pc::inportb(com1 + pc::Uart8250::LSR) & pc::Uart8250::LSR_TX_EMPTY);
    pc::outportb(com1 + pc::Uart8250::RBR_THR, byte);
  }
  // Four bytes of ten bits at 9600 baud take a little over 4 ms, so 100 ms leaves ample time for
  // an echo or an interrupt to show up if there were one.
  pc::delay(100);
  EXPECT_FALSE(pc::inportb(com1 + pc::Uart8250::LSR) & pc::Uart8250::LSR_DATA_READY);
  EXPECT_EQ(f.machine.com(1)->pendingReceive(), 0u);
  EXPECT_EQ(f.machine.com(1)->settings().baud, 9600u) << "the UART itself is there";
  EXPECT_FALSE(f.machine.pic().pendingVector());
}

// The printer ports run from LPT1 up to the highest one with a printer, as the
// serial ports run from COM1: a printer on LPT2 alone stays on LPT2.
TEST(BiosDataArea, ParallelTableFollowsTheSameRule) {
  struct Case {
    std::vector<int> attached;
    std::vector<std::uint16_t> expected;
  };
  const Case cases[] = {
      {{}, {0, 0, 0, 0}},
      {{1}, {0x378, 0, 0, 0}},
      {{1, 2}, {0x378, 0x278, 0, 0}},
      {{2}, {0x378, 0x278, 0, 0}},
      {{3}, {0x378, 0x278, 0x3BC, 0}},
      {{4}, {0x378, 0x278, 0x3BC, 0x2BC}},
      {{1, 3}, {0x378, 0x278, 0x3BC, 0}},
      {{1, 2, 3, 4}, {0x378, 0x278, 0x3BC, 0x2BC}},
  };
  for (const Case& c : cases) {
    Fixture f;
    PrinterLog log;
    for (int n : c.attached) f.machine.attachPrinter(n, std::make_unique<FakePrinter>(log));
    EXPECT_EQ(table(Bios::parallelTable), c.expected) << "LPT ports " << portsText(c.attached);
  }
}

// COM1's 0x3F8 is stored as F8 03 and COM2's 0x2F8 as F8 02. A word read at offset 1 therefore
// joins 03 with the following F8 into 0xF803. The pairs 0000:0402 and 0030:0102 both come to
// linear address 0x402, which is the COM2 field at 0040:0002.
TEST(BiosDataArea, WordsAreLittleEndianAndAddressedByRealModeAddress) {
  Fixture f;
  f.machine.attachSerial(1, std::make_unique<SilentLine>());
  f.machine.attachSerial(2, std::make_unique<SilentLine>());
  Bios& bios = f.machine.bios();
  EXPECT_EQ(bios.peekByte(0x40, 0), 0xF8);
  EXPECT_EQ(bios.peekByte(0x40, 1), 0x03);
  EXPECT_EQ(bios.peekWord(0x40, 1), 0xF803) << "an odd address straddles two fields";
  EXPECT_EQ(bios.peekWord(0x0000, 0x0402), 0x2F8);
  EXPECT_EQ(bios.peekWord(0x0030, 0x0102), 0x2F8);
  EXPECT_EQ(bios.peekWord(0xB800, 0x0000), 0) << "outside the data area";
  EXPECT_EQ(bios.peekWord(0x40, 0x10), 0) << "a field that is not modelled";
}

// The clock counts microseconds and the PC timer ticks about 18.2065 times a second, so ten
// seconds give 182 whole ticks. Two hours give 131086, which is 2 * 65536 + 14: the low word must
// read 14 and the high word 2.
TEST(BiosTicks, TickCountFollowsTheClock) {
  Fixture f;
  f.backend.clock = 10'000'000;
  EXPECT_EQ(pc::biosTicks(), 182u);
  EXPECT_EQ(pc::peek(0x40, Bios::tickCount), 182u);
  EXPECT_EQ(pc::peek(0x40, Bios::tickCount + 2), 0u);
  EXPECT_EQ(pc::peek(0x0000, 0x046C), 182u);

  f.backend.clock = 3600ull * 1'000'000 * 2;  // two hours: the count passes 16 bits
  const std::uint32_t ticks = pc::biosTicks();
  EXPECT_EQ(ticks, 131086u);
  EXPECT_EQ(pc::peek(0x40, Bios::tickCount), ticks & 0xFFFF);
  EXPECT_EQ(pc::peek(0x40, Bios::tickCount + 2), ticks >> 16);
}

// A start time must be rounded up to a whole microsecond: that moment already belongs to the tick,
// and the one before it still belongs to the previous tick. Tick 0 is checked apart because no
// moment precedes it.
TEST(BiosTicks, TickStartIsTheFirstMomentOfEachTick) {
  for (std::uint64_t tick : {1ull, 2ull, 18ull, 182ull, 1573040ull, 0xFFFFFFFFull}) {
    const pc::Micros start = pc::tickStart(tick);
    EXPECT_EQ(pc::ticksAt(start), tick) << "tick " << tick;
    EXPECT_EQ(pc::ticksAt(start - 1), tick - 1) << "tick " << tick;
  }
  EXPECT_EQ(pc::tickStart(0), 0u);
}

// The service numbers ports from 0 while attachPrinter counts from 1, so port 1 here is LPT2. The
// status is changed between calls to prove that each result comes from the printer itself. A
// status request carries a byte too, but 'C' must not be printed.
TEST(BiosPrinter, ServiceReachesTheAttachedPrinter) {
  Fixture f;
  PrinterLog log;
  f.machine.attachPrinter(2, std::make_unique<FakePrinter>(log));
  constexpr std::uint8_t ready = Bios::PRN_SELECTED | Bios::PRN_NOT_BUSY;
  EXPECT_EQ(pc::biosprint(Bios::PRN_INIT, 0, 1), ready);
  EXPECT_EQ(pc::biosprint(Bios::PRN_PRINT, 'A', 1), ready);
  log.status = Bios::PRN_SELECTED | Bios::PRN_OUT_OF_PAPER;
  EXPECT_EQ(pc::biosprint(Bios::PRN_PRINT, 'B', 1), Bios::PRN_SELECTED | Bios::PRN_OUT_OF_PAPER);
  EXPECT_EQ(pc::biosprint(Bios::PRN_STATUS, 'C', 1), Bios::PRN_SELECTED | Bios::PRN_OUT_OF_PAPER);
  EXPECT_EQ(log.printed, "AB");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"init", "print", "print", "status"}));
}

TEST(BiosPrinter, PortWithoutPrinterTimesOut) {
  Fixture f;
  PrinterLog log;
  f.machine.attachPrinter(2, std::make_unique<FakePrinter>(log));
  struct Case {
    int function, port;
  };
  // Port 0 is LPT1, which has an address in the table because LPT2 is attached, yet has no
  // printer. Ports 4 and -1 lie outside the four-entry table and must give the same time-out.
  const Case cases[] = {{Bios::PRN_PRINT, 0},  {Bios::PRN_INIT, 0},  {Bios::PRN_STATUS, 0},
                        {Bios::PRN_STATUS, 2}, {Bios::PRN_PRINT, 4}, {Bios::PRN_PRINT, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(pc::biosprint(c.function, 'x', c.port), Bios::PRN_TIMEOUT)
        << "function " << c.function << " port " << c.port;
  }
  EXPECT_TRUE(log.calls.empty()) << "no call strayed to LPT2";
}

}  // namespace
