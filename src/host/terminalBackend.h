#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/backend.h"
#include "pc/machine.h"

namespace host {

class HostSerialLine;

// The real machine without a screen, for a program that speaks to the
// exchange from a terminal or from cron: time is the host's, serial devices
// are the host's, and a wait sleeps until its time or until a serial byte
// arrives. There is no keyboard, mouse, display or speaker.
class TerminalBackend : public pc::Backend {
 public:
  TerminalBackend();
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // COM `port` runs on `line`: its received bytes wake a wait and are moved
  // into that port's UART. The line must outlive the backend's use of it.
  void addSerialLine(int port, HostSerialLine& line);

  pc::Micros now() override;
  void inputPoll(pc::Machine& machine, bool idle) override;
  void waitUntil(pc::Machine& machine, pc::Micros until) override;
  void service(pc::Machine& machine) override;
  std::unique_ptr<pc::SerialLine> openSerialDevice(int port, const std::string& path,
                                                   std::string& error) override;

 private:
  bool pumpSerial(pc::Machine& machine);
  void sleepUntil(pc::Micros deadline);
  void wake();

  std::chrono::steady_clock::time_point start_;
  struct SerialPort {
    int port;
    HostSerialLine* line;
  };
  std::vector<SerialPort> serialPorts_;
  std::mutex wakeMutex_;
  std::condition_variable wakeCondition_;
  bool woken_ = false;
};

// Standard output and error of the host process, and its controlling
// terminal for questions whose answer must not be shown.
class HostConsole : public pc::Machine::Console {
 public:
  void write(int stream, std::string_view text) override;
  bool isTerminal(int stream) override;
  // Reads one line from the controlling terminal (/dev/tty) with echo off,
  // the prompt shown on that terminal; nothing when the process has none.
  std::optional<std::string> readSecret(std::string_view prompt) override;
};

}  // namespace host
