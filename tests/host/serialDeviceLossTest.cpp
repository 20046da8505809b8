#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/pseudoTerminal.h"
#include "host/serialDevice.h"
#include "pc/dos.h"
#include "pc/machine.h"

// A serial device that goes away and comes back under the same path, as a
// USB adapter unplugged and plugged in again: a pseudo-terminal whose far end
// is closed, then a new one that a symbolic link (the path the line was
// opened with) is pointed at.

namespace {

using host::HostSerialLine;
using pc::Uart8250;

constexpr std::uint16_t com1 = 0x3F8;
constexpr auto patience = std::chrono::seconds(10);

std::chrono::steady_clock::time_point deadline() { return std::chrono::steady_clock::now() + patience; }

using Pty = hosttest::PseudoTerminal;

using PumpingBackend = hosttest::PumpingBackend;

struct Fixture {
  std::unique_ptr<Pty> pty = std::make_unique<Pty>();
  PumpingBackend backend;
  pc::Machine machine{backend};
  hosttest::LinkedDevice device{backend, machine, "ttyCOM1"};
  HostSerialLine* line = nullptr;
  int* wake = device.wake;

  Fixture() {
    device.pointAt(pty->slavePath);
    EXPECT_TRUE(device.open()) << device.openError;
    line = device.line;
  }
  void pointAt(const std::string& target) { device.pointAt(target); }
  // What the link does when it opens and before every message.
  void linkSetUp() {
    const std::pair<int, std::uint8_t> writes[] = {
        {Uart8250::LCR, 0x03}, {Uart8250::IER, 0x01}, {Uart8250::LCR, 0x83}, {Uart8250::RBR_THR, 0x0C},
        {Uart8250::IER, 0x00}, {Uart8250::MCR, 0x0A}, {Uart8250::LCR, 0x03},
    };
    for (auto [reg, value] : writes) pc::outportb(static_cast<std::uint16_t>(com1 + reg), value);
    (void)pc::inportb(com1 + Uart8250::RBR_THR);
  }
  void transmit(const std::vector<std::uint8_t>& bytes) {
    for (std::uint8_t b : bytes) pc::outportb(com1 + Uart8250::RBR_THR, b);
  }
  // What reaches the program of `bytes` written at the far end.
  std::vector<std::uint8_t> roundTrip(const std::vector<std::uint8_t>& bytes) {
    EXPECT_EQ(::write(pty->master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    std::vector<std::uint8_t> got;
    const auto until = deadline();
    while (got.size() < bytes.size()) {
      while (pc::inportb(com1 + Uart8250::LSR) & Uart8250::LSR_DATA_READY)
        got.push_back(pc::inportb(com1 + Uart8250::RBR_THR));
      if (got.size() >= bytes.size() || std::chrono::steady_clock::now() > until) break;
      // Bytes the line holds enter the UART at the line's pace, as the
      // machine's time passes; others are still on their way from the device.
      if (line->nextArrival()) {
        pc::delay(1);
        continue;
      }
      if (!hosttest::waitReadable(wake[0], until)) break;
      device.drainWake();
    }
    return got;
  }
  void drainWake() { device.drainWake(); }
};

TEST(HostSerialLineLoss, UnpluggedDeviceIsNoticedAndOpenedAgainByItsPath) {
  Fixture f;
  ASSERT_TRUE(f.line);
  f.linkSetUp();
  f.transmit({0x81, 0x02, 0x00, 0x00});
  EXPECT_EQ(f.pty->read(4, deadline()), (std::vector<std::uint8_t>{0x81, 0x02, 0x00, 0x00}));
  EXPECT_EQ(f.roundTrip({0x82, 23, 1, 0}), (std::vector<std::uint8_t>{0x82, 23, 1, 0}));

  // Unplugged: the reader notices, says so through the wake, and ends
  // instead of spinning on a device that reports itself readable forever.
  f.drainWake();
  f.pty->hangUp();
  ASSERT_TRUE(hosttest::waitReadable(f.wake[0], deadline())) << "the loss is noticed";
  EXPECT_TRUE(f.line->lost());
  EXPECT_FALSE(f.line->reading());

  // While it is away the line is silent: bytes sent are lost at once, and
  // the link's set-up before each message finds nothing to open.
  const pc::Micros before = f.backend.now();
  f.transmit({0x81, 0x02, 0x00, 0x00});
  f.linkSetUp();
  EXPECT_TRUE(f.line->lost());
  EXPECT_EQ(f.line->fd(), -1);
  EXPECT_FALSE(pc::inportb(com1 + Uart8250::LSR) & Uart8250::LSR_DATA_READY);
  EXPECT_LT(f.backend.now() - before, pc::Micros{1'000'000}) << "nothing waits on a gone device";

  // Plugged in again under the same path: the next opening of the link
  // opens the device, with the line settings the program set.
  f.pty = std::make_unique<Pty>();
  f.pointAt(f.pty->slavePath);
  f.linkSetUp();
  ASSERT_FALSE(f.line->lost());
  EXPECT_TRUE(f.line->reading());
  termios tio{};
  ASSERT_EQ(::tcgetattr(f.line->fd(), &tio), 0);
  EXPECT_EQ(::cfgetospeed(&tio), B9600);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u) << "the device is raw again";
  f.transmit({0x81, 0x02, 0x00, 0x00});
  EXPECT_EQ(f.pty->read(4, deadline()), (std::vector<std::uint8_t>{0x81, 0x02, 0x00, 0x00}));
  EXPECT_EQ(f.roundTrip({0x82, 23, 2, 0}), (std::vector<std::uint8_t>{0x82, 23, 2, 0}));
}

}  // namespace
