#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/hostLine.h"
#include "host/hostSignals.h"
#include "pc/backend.h"
#include "pc/machine.h"

namespace host {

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
  void addSerialLine(int port, HostLine& line);

  pc::Micros now() override;
  void inputPoll(pc::Machine& machine, bool idle) override;
  void waitUntil(pc::Machine& machine, pc::Micros until) override;
  void service(pc::Machine& machine) override;
  pc::OpenedLine<pc::SerialLine> openSerialDevice(int port, const std::string& path) override;
  // SIGINT, SIGTERM and SIGHUP are requests to stop: a transfer ends the
  // message on the line first.
  int stopRequests() override { return signals_.stopRequests(); }
  int stopSignal() override { return signals_.stopSignal(); }
  // The device for COM `port`, opened when the program asks for that port.
  void setConfiguredSerialDevice(int port, std::string path);
  std::string configuredSerialDevice(int port) override;

 private:
  bool pumpSerial(pc::Machine& machine);
  void sleepUntil(pc::Micros deadline);
  void wake();

  std::chrono::steady_clock::time_point start_;
  HostSerialPorts serialPorts_;
  std::mutex wakeMutex_;
  std::condition_variable wakeCondition_;
  bool woken_ = false;
  std::array<std::string, 4> configuredDevices_;
  HostSignals signals_{[this] { wake(); }};
};

// Standard output and error of the host process, and its controlling
// terminal for questions whose answer must not be shown.
class HostConsole : public pc::Machine::Console {
 public:
  void write(int stream, std::string_view text) override;
  bool isTerminal(int stream) override;
  // Reads one line from the controlling terminal (/dev/tty) with echo off,
  // the prompt shown on that terminal; nothing when the process has none.
  // A request to stop (Ctrl+C) ends the question with nothing; the echo is
  // put back however it ends.
  std::optional<std::string> readSecret(std::string_view prompt) override;
  std::optional<std::string> finishOutput() override;

 private:
  // The reason of the first write to standard output that failed.
  std::optional<std::string> outputFault_;
};

}  // namespace host
