#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pc/backend.h"

namespace pc {
class Uart8250;
}

namespace host {

// A COM port's line on something of the host's (a serial device, a network
// connection). A reader thread collects received bytes in an inbox; pump moves
// them into the UART on the program's thread.
class HostLine : public pc::SerialLine {
 public:
  // Called by the reader thread whenever bytes arrived or the line was lost
  // (the backends wake their event wait with it).
  void setWake(std::function<void()> wake);
  // Moves received bytes into `uart`; true when any were moved. Cheap when
  // nothing arrived.
  bool pump(pc::Uart8250& uart);
  // The bytes received since the last call, taken out of the inbox.
  std::vector<std::uint8_t> takeReceived();

 protected:
  // Pre: called by the reader thread.
  void received(const std::uint8_t* bytes, std::size_t count);
  void wakeProgram();

 private:
  std::mutex mutex_;
  std::vector<std::uint8_t> inbox_;
  std::function<void()> wake_;
  std::atomic<bool> hasData_{false};
};

// Opens the line `name` names: a network address (rfc2217://HOST:PORT or
// socket://HOST:PORT, an IPv6 host in brackets) or else a device path. On
// failure returns null with `error` set to one line naming the device or
// address; `busy` tells whether another program or client holds it.
std::unique_ptr<HostLine> openHostLine(const std::string& name, std::string& error, bool& busy);
// The same for a line kept for the program's whole run: a terminal server that
// cannot be reached gives a line lost from the start (with `error` set), which
// connects when the program next opens its link.
std::unique_ptr<HostLine> openHostLineOrWait(const std::string& name, std::string& error, bool& busy);

}  // namespace host
