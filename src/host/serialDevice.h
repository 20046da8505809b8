#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pc/backend.h"

namespace pc {
class Uart8250;
}

namespace host {

// A COM port's line on a host serial device (a tty, a USB adapter, a
// pseudo-terminal), opened exclusively. What the program writes into the UART
// is applied to the device with termios; received bytes are read by a reader
// thread into an inbox and moved into the UART on the program's thread by pump.
class HostSerialLine : public pc::SerialLine {
 public:
  // Opens `path`; on failure returns null and sets `error` to one clear line
  // (a permission error names the dialout group).
  static std::unique_ptr<HostSerialLine> open(const std::string& path, std::string& error);
  ~HostSerialLine() override;

  // Called by the reader thread whenever bytes arrived (the window backend
  // wakes its event wait with it).
  void setWake(std::function<void()> wake);
  // Moves received bytes into `uart`; true when any were moved.
  bool pump(pc::Uart8250& uart);

  void transmit(std::uint8_t byte) override;
  void configure(const pc::LineSettings& settings) override;
  void setModemControl(bool dtr, bool rts) override;

  int fd() const { return fd_; }

 private:
  explicit HostSerialLine(int fd);
  void readLoop();

  int fd_;
  int stopPipe_[2] = {-1, -1};
  std::mutex mutex_;
  std::vector<std::uint8_t> inbox_;
  std::function<void()> wake_;
  std::atomic<bool> hasData_{false};
  std::thread reader_;
};

}  // namespace host
