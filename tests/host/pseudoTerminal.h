#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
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
    if (line->pump(*uart, clock_)) pumped += uart->pendingReceive() - before;
  }
  host::HostLine* line = nullptr;
  std::uint64_t pumped = 0;  // bytes moved into COM1

 private:
  pc::Micros clock_ = 0;
};

// COM1 of a machine on a host serial line opened by a path that is a
// symbolic link to a device, as the name a user gives a USB adapter is: the
// link can be pointed at another device in one step, or removed as a device
// node disappears. The line's wake callback writes into a pipe that a test
// waits on (wake[0]). Declared after the backend and the machine, it takes
// the line away from them before its pipe and link go.
struct LinkedDevice {
  std::string dir;
  std::string path;  // what PBXCON_COM1 would name
  int wake[2] = {-1, -1};
  host::HostSerialLine* line = nullptr;
  std::string openError;

  LinkedDevice(PumpingBackend& backend, pc::Machine& machine, const std::string& name)
      : backend_(backend), machine_(machine) {
    char pattern[] = "/tmp/pbxconDeviceXXXXXX";
    dir = ::mkdtemp(pattern);
    path = dir + "/" + name;
    EXPECT_EQ(::pipe2(wake, O_CLOEXEC | O_NONBLOCK), 0);
  }
  ~LinkedDevice() {
    backend_.line = nullptr;
    machine_.attachSerial(1, nullptr);
    ::close(wake[0]);
    ::close(wake[1]);
    ::unlink(path.c_str());
    ::rmdir(dir.c_str());
  }
  LinkedDevice(const LinkedDevice&) = delete;
  LinkedDevice& operator=(const LinkedDevice&) = delete;

  // Opens the line by the path and puts it on COM1; false, with openError
  // set, when it cannot be opened.
  bool open() {
    auto opened = host::HostSerialLine::open(path);
    openError = opened.result.message;
    if (!opened.line) return false;
    line = opened.line.get();
    const int fd = wake[1];
    line->setWake([fd] {
      const char signal = 1;
      (void)!::write(fd, &signal, 1);
    });
    backend_.line = line;
    machine_.attachSerial(1, std::move(opened.line));
    return true;
  }
  // Points the path at `target` in one step, as a device node that appears.
  void pointAt(const std::string& target) {
    const std::string next = path + ".new";
    ASSERT_EQ(::symlink(target.c_str(), next.c_str()), 0);
    ASSERT_EQ(::rename(next.c_str(), path.c_str()), 0);
  }
  void remove() { ::unlink(path.c_str()); }
  // Takes every wake-up written so far.
  void drainWake() const {
    char drain[64];
    while (::read(wake[0], drain, sizeof drain) > 0) {
    }
  }

 private:
  PumpingBackend& backend_;
  pc::Machine& machine_;
};

}  // namespace hosttest
