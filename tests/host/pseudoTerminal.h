#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/serialDevice.h"
#include "pc/backend.h"
#include "pc/machine.h"
#include "pc/uart8250.h"

// The two sides of the tests of host serial lines. The far end of a
// pseudo-terminal, as the tests play it: the line under test opens `slavePath`, the test reads and writes the
// master without blocking. Closing the master is a device going away for the
// line, as an unplugged USB adapter does.

namespace hosttest {

// Waits for `fd` to become readable until `until`.
inline bool waitReadable(int fd, std::chrono::steady_clock::time_point until) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd in{fd, POLLIN, 0};
    const int ready = ::poll(&in, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready == 0) return false;
  }
}

struct PseudoTerminal {
  int master = -1;
  std::string slavePath;

  PseudoTerminal() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    slavePath = ::ptsname(master);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~PseudoTerminal() { hangUp(); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  void hangUp() {
    if (master >= 0) ::close(master);
    master = -1;
  }
  void write(const std::vector<std::uint8_t>& bytes) const {
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Reads until `count` bytes came or `until` passed.
  std::vector<std::uint8_t> read(std::size_t count, std::chrono::steady_clock::time_point until) const {
    std::vector<std::uint8_t> got;
    while (got.size() < count && waitReadable(master, until)) {
      std::uint8_t buffer[64];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }
};

// The machine's backend: a manual clock, and at every call into the machine
// it moves the line's received bytes into COM1 as the real backend does,
// counting them.
class PumpingBackend : public pc::Backend {
 public:
  pc::Micros now() override { return clock_; }
  void charge(pc::Micros cost) override { clock_ += cost; }
  void inputPoll(pc::Machine&, bool) override {}
  void waitUntil(pc::Machine&, pc::Micros until) override { clock_ = until; }
  void service(pc::Machine& machine) override {
    pc::Uart8250* uart = machine.com(1);
    if (!line || !uart) return;
    const std::size_t before = uart->pendingReceive();
    if (line->pump(*uart)) pumped += uart->pendingReceive() - before;
  }
  host::HostSerialLine* line = nullptr;
  std::uint64_t pumped = 0;  // bytes moved into COM1

 private:
  pc::Micros clock_ = 0;
};

}  // namespace hosttest
