#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/pseudoTerminal.h"
#include "host/serialDevice.h"
#include "pc/dos.h"
#include "pc/machine.h"

namespace {
// Apart from the names of the test files this one may be compiled with.
namespace serialDeviceTest {

using host::HostSerialLine;
using pc::Uart8250;

constexpr std::uint16_t com1 = 0x3F8;
constexpr auto patience = std::chrono::seconds(10);

using Pty = hosttest::PseudoTerminal;

using PumpingBackend = hosttest::PumpingBackend;

// The line's wake callback writes into this pipe, so that the test can wait
// for received bytes with poll.
struct WakePipe {
  int fds[2] = {-1, -1};
  WakePipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0); }
  ~WakePipe() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  std::function<void()> callback() {
    const int fd = fds[1];
    return [fd] {
      const char signal = 1;
      (void)!::write(fd, &signal, 1);
    };
  }
  bool wait(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd in{fds[0], POLLIN, 0};
    if (::poll(&in, 1, static_cast<int>(std::max<long long>(0, left.count()))) <= 0) return false;
    char drain[64];
    while (::read(fds[0], drain, sizeof drain) > 0) {
    }
    return true;
  }
};

struct Fixture {
  Pty pty;
  WakePipe wake;
  PumpingBackend backend;
  pc::Machine machine{backend};
  HostSerialLine* line = nullptr;

  Fixture() {
    std::string error;
    auto opened = HostSerialLine::open(pty.slavePath, error);
    EXPECT_TRUE(opened) << error;
    if (!opened) return;
    line = opened.get();
    line->setWake(wake.callback());
    backend.line = line;
    machine.attachSerial(1, std::move(opened));
  }
  void writeRegister(int reg, std::uint8_t value) {
    pc::outportb(static_cast<std::uint16_t>(com1 + reg), value);
  }
  std::uint8_t readRegister(int reg) { return pc::inportb(static_cast<std::uint16_t>(com1 + reg)); }
  termios settings() const {
    termios tio{};
    EXPECT_EQ(::tcgetattr(line->fd(), &tio), 0);
    return tio;
  }
};

TEST(HostSerialLine, RegisterSequenceSetsTheDevice) {
  Fixture f;
  ASSERT_TRUE(f.line);
  const std::pair<int, std::uint8_t> linkSetUp[] = {
      {Uart8250::LCR, 0x03}, {Uart8250::IER, 0x01}, {Uart8250::LCR, 0x83}, {Uart8250::RBR_THR, 0x0C},
      {Uart8250::IER, 0x00}, {Uart8250::MCR, 0x0A}, {Uart8250::LCR, 0x03},
  };
  for (auto [reg, value] : linkSetUp) f.writeRegister(reg, value);
  const termios tio = f.settings();
  EXPECT_EQ(::cfgetospeed(&tio), B9600);
  EXPECT_EQ(::cfgetispeed(&tio), B9600);
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u) << "the device is raw";
  EXPECT_EQ(tio.c_iflag & (IXON | ICRNL), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
}

TEST(HostSerialLine, SettingsMapToTermios) {
  struct Case {
    pc::LineSettings settings;
    speed_t speed;
    tcflag_t flags;  // CSIZE, parity and stop bits
  };
  const Case cases[] = {
      {{9600, 8, 'N', 1, false}, B9600, CS8},
      {{1200, 7, 'E', 1, false}, B1200, CS7 | PARENB},
      {{19200, 8, 'O', 2, false}, B19200, CS8 | PARENB | PARODD | CSTOPB},
      {{300, 8, 'M', 1, false}, B300, CS8 | PARENB | PARODD | CMSPAR},
      {{115200, 5, 'S', 2, false}, B115200, CS5 | PARENB | CMSPAR | CSTOPB},
      {{50, 6, 'N', 1, false}, B50, CS6},
      {{1000, 8, 'N', 1, false}, B1200, CS8},      // nearest standard rate
      {{100000, 8, 'N', 1, false}, B115200, CS8},  // beyond the list: its top
      {{0, 8, 'N', 1, false}, B4800, CS8},         // no divisor: the speed stays
  };
  for (const Case& c : cases) {
    termios tio{};
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    HostSerialLine::applySettings({4800, 7, 'E', 2, false}, tio);
    HostSerialLine::applySettings(c.settings, tio);
    const auto& s = c.settings;
    const std::string name =
        std::to_string(s.baud) + " " + std::to_string(s.dataBits) + s.parity + std::to_string(s.stopBits);
    EXPECT_EQ(::cfgetospeed(&tio), c.speed) << name;
    EXPECT_EQ(::cfgetispeed(&tio), c.speed) << name;
    EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB), c.flags) << name;
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD)) << name;
  }

  // A pseudo-terminal keeps its own character format but takes the speed.
  Fixture f;
  ASSERT_TRUE(f.line);
  f.line->configure({19200, 8, 'N', 1, false});
  const termios tio = f.settings();
  EXPECT_EQ(::cfgetospeed(&tio), B19200);
}

TEST(HostSerialLine, BytesFlowBothWays) {
  Fixture f;
  ASSERT_TRUE(f.line);
  f.writeRegister(Uart8250::LCR, 0x83);
  f.writeRegister(Uart8250::RBR_THR, 0x0C);
  f.writeRegister(Uart8250::LCR, 0x03);

  // Control characters and bytes above 127 pass untouched both ways.
  const std::vector<std::uint8_t> sent = {0x81, 0x00, 0x0D, 0x0A, 0x11, 0x13, 0x03, 0x04, 0x7F, 0xFF};
  for (std::uint8_t byte : sent) f.writeRegister(Uart8250::RBR_THR, byte);
  EXPECT_EQ(f.pty.read(sent.size(), std::chrono::steady_clock::now() + patience), sent);

  const std::vector<std::uint8_t> answer = {0x83, 0x0D, 0x0A, 0x00, 0x11, 0x13,
                                            0x1A, 0x03, 0x04, 0xFF, 0x7F, 0x1C};
  f.pty.write(answer);
  std::vector<std::uint8_t> got;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (got.size() < answer.size()) {
    while (f.readRegister(Uart8250::LSR) & Uart8250::LSR_DATA_READY)
      got.push_back(f.readRegister(Uart8250::RBR_THR));
    if (got.size() >= answer.size() || !f.wake.wait(deadline)) break;
  }
  EXPECT_EQ(got, answer);
}

TEST(HostSerialLine, DeviceIsOpenedExclusively) {
  Pty pty;
  std::string error;
  auto first = HostSerialLine::open(pty.slavePath, error);
  ASSERT_TRUE(first) << error;
  auto second = HostSerialLine::open(pty.slavePath, error);
  EXPECT_FALSE(second);
  EXPECT_EQ(error, "COM device " + pty.slavePath + ": in use by another program");

  first.reset();
  error.clear();
  auto again = HostSerialLine::open(pty.slavePath, error);
  EXPECT_TRUE(again) << "closing releases the device: " << error;
}

TEST(HostSerialLine, FailuresGiveOneClearLine) {
  char plainFile[] = "/tmp/pbxconSerialXXXXXX";
  const int plain = ::mkstemp(plainFile);
  ASSERT_GE(plain, 0);
  ::close(plain);

  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {"/nonexistent/ttyS99", "COM device /nonexistent/ttyS99: No such file or directory"},
      {plainFile, std::string("COM device ") + plainFile + ": not a serial device"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(HostSerialLine::open(c.path, error)) << c.path;
    EXPECT_EQ(error, c.expected);
  }
  ::unlink(plainFile);

  EXPECT_EQ(HostSerialLine::errorLine("/dev/ttyUSB0", EACCES),
            "COM device /dev/ttyUSB0: Permission denied - add your user to the dialout group");
}

TEST(HostSerialLine, FarEndClosingLeavesALineThatStillShutsDown) {
  Fixture f;
  ASSERT_TRUE(f.line);
  f.pty.write({0x42});
  ASSERT_TRUE(f.wake.wait(std::chrono::steady_clock::now() + patience));
  f.pty.hangUp();
  // Transmitting into a hung-up device loses the byte instead of blocking,
  // and the bytes that arrived before still reach the program.
  f.writeRegister(Uart8250::RBR_THR, 0x55);
  EXPECT_EQ(f.readRegister(Uart8250::RBR_THR), 0x42);
}

}  // namespace serialDeviceTest
}  // namespace
