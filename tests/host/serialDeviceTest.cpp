#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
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
    auto opened = HostSerialLine::open(pty.slavePath);
    EXPECT_TRUE(opened.line) << opened.result.message;
    if (!opened.line) return;
    line = opened.line.get();
    line->setWake(wake.callback());
    backend.line = line;
    machine.attachSerial(1, std::move(opened.line));
  }
  void writeRegister(int reg, std::uint8_t value) {
    pc::outportb(static_cast<std::uint16_t>(com1 + reg), value);
  }
  std::uint8_t readRegister(int reg) { return pc::inportb(static_cast<std::uint16_t>(com1 + reg)); }
  // Bytes the line holds enter the UART at the line's pace, as the machine's
  // time passes: lets a millisecond of it pass. Otherwise waits until more
  // came from the device; false when `deadline` passed first.
  bool awaitBytes(std::chrono::steady_clock::time_point deadline) {
    if (line->nextArrival()) {
      pc::delay(1);
      return true;
    }
    return wake.wait(deadline);
  }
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
    if (got.size() >= answer.size() || std::chrono::steady_clock::now() > deadline) break;
    if (!f.awaitBytes(deadline)) break;
  }
  EXPECT_EQ(got, answer);
}

// A device that sends far more than the UART's FIFO holds: the line hands
// the UART only what it has room for, so the program reading at its own pace
// never sees an overrun, and every byte arrives in order.
TEST(HostSerialLine, ALongBurstReachesTheProgramWithoutAnOverrun) {
  Fixture f;
  ASSERT_TRUE(f.line);
  std::vector<std::uint8_t> burst(3 * host::HostLine::inboxLimit + 123);
  for (std::size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<std::uint8_t>(i % 253);
  std::vector<std::uint8_t> got;
  std::size_t written = 0;
  bool overrun = false;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (got.size() < burst.size() && std::chrono::steady_clock::now() < deadline) {
    bool moved = false;
    if (written < burst.size()) {
      const ssize_t n =
          ::write(f.pty.master, burst.data() + written, std::min<std::size_t>(512, burst.size() - written));
      if (n > 0) {
        written += static_cast<std::size_t>(n);
        moved = true;
      }
    }
    for (;;) {
      const std::uint8_t lsr = f.readRegister(Uart8250::LSR);
      overrun |= (lsr & Uart8250::LSR_OVERRUN) != 0;
      if (!(lsr & Uart8250::LSR_DATA_READY)) break;
      got.push_back(f.readRegister(Uart8250::RBR_THR));
      moved = true;
    }
    if (moved) continue;
    if (!f.awaitBytes(deadline)) break;
  }
  EXPECT_FALSE(overrun);
  EXPECT_EQ(got, burst);
}

// A device (or a terminal server's connection) that delivers faster than the
// wire could: its bytes enter the UART one a character time of the machine's
// clock (1042 us at 9600 8N1), a FIFO's worth at most after a quiet spell, so
// a flood costs the program no more interrupts than the line could bring.
TEST(HostSerialLine, BytesEnterTheUartAtTheLinesPace) {
  Fixture f;
  ASSERT_TRUE(f.line);
  f.writeRegister(Uart8250::LCR, 0x83);
  f.writeRegister(Uart8250::RBR_THR, 0x0C);
  f.writeRegister(Uart8250::LCR, 0x03);
  std::vector<std::uint8_t> sent(200);
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<std::uint8_t>(i);
  f.pty.write(sent);

  std::vector<std::uint8_t> got;
  std::optional<pc::Micros> first;
  pc::Micros last = 0;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (got.size() < sent.size() && std::chrono::steady_clock::now() < deadline) {
    while (f.readRegister(Uart8250::LSR) & Uart8250::LSR_DATA_READY) {
      got.push_back(f.readRegister(Uart8250::RBR_THR));
      if (!first) first = f.backend.now();
      last = f.backend.now();
    }
    if (!f.awaitBytes(deadline)) break;
  }
  ASSERT_EQ(got, sent);
  ASSERT_TRUE(first);
  const pc::Micros fifoWorth = Uart8250::receiveFifoSize;
  EXPECT_GE(last - *first, static_cast<pc::Micros>(sent.size() - fifoWorth) * 1042)
      << "200 bytes took " << last - *first << " us of the machine's time";
}

TEST(HostSerialLine, DeviceIsOpenedExclusively) {
  Pty pty;
  auto first = HostSerialLine::open(pty.slavePath);
  ASSERT_TRUE(first.line) << first.result.message;
  auto second = HostSerialLine::open(pty.slavePath);
  EXPECT_FALSE(second.line);
  EXPECT_EQ(second.result.status, pc::LineOpen::busy);
  EXPECT_EQ(second.result.message, "COM device " + pty.slavePath + ": in use by another program");

  first.line.reset();
  auto again = HostSerialLine::open(pty.slavePath);
  EXPECT_TRUE(again.line) << "closing releases the device: " << again.result.message;
}

// The device is left as it was found: its own settings back, and the
// exclusive flag cleared, which would otherwise turn away every later open
// but root's.
TEST(HostSerialLine, ClosingLeavesTheDeviceAsItWasFound) {
  Pty pty;
  const int watcher = ::open(pty.slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(watcher, 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(watcher, &before), 0);
  before.c_lflag |= ICANON | ECHO;
  ::cfsetospeed(&before, B2400);
  ::cfsetispeed(&before, B2400);
  ASSERT_EQ(::tcsetattr(watcher, TCSANOW, &before), 0);
  {
    auto opened = HostSerialLine::open(pty.slavePath);
    ASSERT_TRUE(opened.line) << opened.result.message;
    opened.line->configure({9600, 8, 'N', 1, false});
    termios during{};
    ASSERT_EQ(::tcgetattr(watcher, &during), 0);
    EXPECT_EQ(::cfgetospeed(&during), B9600);
    EXPECT_EQ(during.c_lflag & ICANON, 0u);
  }
  termios after{};
  ASSERT_EQ(::tcgetattr(watcher, &after), 0);
  EXPECT_EQ(::cfgetospeed(&after), B2400);
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), before.c_lflag & (ICANON | ECHO));
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  ::close(watcher);
  int exclusive = 1;
  const int probe = ::open(pty.slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  ASSERT_EQ(::ioctl(probe, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  ::close(probe);
}

// An unprivileged user (the cron user) opens the device, closes it and opens
// it again: an exclusive flag left behind would refuse the second open, as
// only root passes it.
TEST(HostSerialLine, AnUnprivilegedUserOpensTheDeviceTwiceInARow) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a child as the user nobody";
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody on this machine";
  Pty pty;
  ASSERT_EQ(::chown(pty.slavePath.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit codes: 1 the user could not be taken on, 2 the first open failed,
    // 3 the second; no test macros in the child.
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(1);
    for (int run = 0; run < 2; ++run) {
      auto opened = HostSerialLine::open(pty.slavePath);
      if (!opened.line) {
        std::fprintf(stderr, "%s\n", opened.result.message.c_str());
        ::_exit(2 + run);
      }
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no user nobody, 2: the first open failed, 3: the second did";
}

TEST(HostSerialLine, FailuresGiveOneClearLine) {
  char plainFile[] = "/tmp/pbxconSerialXXXXXX";
  const int plain = ::mkstemp(plainFile);
  ASSERT_GE(plain, 0);
  ::close(plain);

  struct Case {
    std::string path;
    pc::LineOpen status;
    std::string expected;
  };
  const Case cases[] = {
      {"/nonexistent/ttyS99", pc::LineOpen::missing,
       "COM device /nonexistent/ttyS99: No such file or directory"},
      {plainFile, pc::LineOpen::refused, std::string("COM device ") + plainFile + ": not a serial device"},
  };
  for (const Case& c : cases) {
    const auto opened = HostSerialLine::open(c.path);
    EXPECT_FALSE(opened.line) << c.path;
    EXPECT_EQ(opened.result.status, c.status) << c.path;
    EXPECT_EQ(opened.result.message, c.expected);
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
