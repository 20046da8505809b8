#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "host/hostLine.h"

struct termios;

namespace host {

// A COM port's line on a host serial device (a tty, a USB adapter, a
// pseudo-terminal), opened exclusively. The device is left as it was found:
// its exclusive flag is cleared and the termios settings it had when it was
// opened are put back before it is closed, so the next program (or the next
// run of this one, as an unprivileged user) opens it as it would have before.
// What the program writes into the UART
// is applied to the device with termios; received bytes are read by a reader
// thread into an inbox and moved into the UART on the program's thread by pump.
//
// A device that goes away (a USB adapter unplugged, a pseudo-terminal whose
// other end closed) is lost: its reader ends, transmitted bytes are dropped,
// and the program sees a silent line. The program programs the UART again
// whenever it opens its link and before every message it sends; each time the
// modem control register is written, a lost device is opened again by its
// path, so that plugging it back in needs no restart.
class HostSerialLine : public HostLine {
 public:
  // Opens `path`; on failure the result says why in one clear line (a
  // permission error names the dialout group).
  static pc::OpenedLine<HostSerialLine> open(const std::string& path);
  // The line open reports for `path` failing with `errnum`.
  static std::string errorLine(const std::string& path, int errnum);
  ~HostSerialLine() override;

  // Blocks while the device's output buffer is full; a byte the device does
  // not take within writeTimeoutMs is dropped, as a stalled line loses it.
  void transmit(std::uint8_t byte) override;
  // Baud rates between the standard ones go to the nearest standard rate;
  // a rate of 0 leaves the speed as it is.
  void configure(const pc::LineSettings& settings) override;
  // Devices without modem lines (pseudo-terminals) ignore this. Also opens a
  // lost device again.
  void setModemControl(bool dtr, bool rts) override;
  // The path the line was opened with (the PBXCON_COMn value).
  std::string name() const override { return path_; }

  // What configure does to a device's termios (speed, data bits, parity and
  // stop bits); the other fields stay as they are.
  static void applySettings(const pc::LineSettings& settings, termios& tio);

  // The open device, or -1 while it is lost and could not be opened again.
  int fd() const { return fd_; }
  // True from the moment the reader found the device gone until it is opened
  // again.
  bool lost() const { return lost_; }
  // True while the reader thread watches the device.
  bool reading() const { return reading_; }

  static constexpr int writeTimeoutMs = 2000;
  // How long closing waits for written bytes to leave at the program's
  // settings before the device's own are put back.
  static constexpr int drainTimeoutMs = 500;

 private:
  HostSerialLine(int fd, std::string path);
  // Opens and sets up the device raw and exclusively, keeping in `found` the
  // settings it had; -1 with errno set on failure.
  static int openDevice(const std::string& path, termios& found);
  // Puts the device back as it was found and closes it; nothing when it is
  // not open.
  void closeDevice();
  // Starts the reader and marks the line as reading; false with `reason`
  // set when no thread could be started.
  bool startReading(std::string& reason);
  void readLoop() override;
  // Opens a lost device again by its path and gives it the line settings
  // and modem lines the program set; nothing when the device is not lost.
  void reopenIfLost();

  int fd_;
  std::string path_;
  // The device's settings when it was opened, put back at close.
  std::unique_ptr<termios> found_;
  bool breakOn_ = false;
  // What the program set, for a device opened again.
  bool settingsKnown_ = false;
  pc::LineSettings settings_{};
  std::atomic<bool> lost_{false};
  std::atomic<bool> reading_{false};
};

}  // namespace host
