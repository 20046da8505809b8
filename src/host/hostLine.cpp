#include "host/hostLine.h"

#include "host/networkSerial.h"
#include "host/serialDevice.h"
#include "pc/uart8250.h"

namespace host {

void HostLine::setWake(std::function<void()> wake) {
  std::lock_guard<std::mutex> lock(mutex_);
  wake_ = std::move(wake);
}

void HostLine::received(const std::uint8_t* bytes, std::size_t count) {
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    inbox_.insert(inbox_.end(), bytes, bytes + count);
    hasData_ = true;
    wake = wake_;
  }
  if (wake) wake();
}

void HostLine::wakeProgram() {
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    wake = wake_;
  }
  if (wake) wake();
}

std::vector<std::uint8_t> HostLine::takeReceived() {
  std::vector<std::uint8_t> bytes;
  if (!hasData_) return bytes;
  std::lock_guard<std::mutex> lock(mutex_);
  bytes.swap(inbox_);
  hasData_ = false;
  return bytes;
}

bool HostLine::pump(pc::Uart8250& uart) {
  const std::vector<std::uint8_t> bytes = takeReceived();
  for (std::uint8_t byte : bytes) uart.receive(byte);
  return !bytes.empty();
}

std::unique_ptr<HostLine> openHostLine(const std::string& name, std::string& error, bool& busy) {
  busy = false;
  NetworkAddress address;
  switch (parseNetworkAddress(name, address, error)) {
    case AddressParse::address:
      return NetworkSerialLine::open(address, error, busy);
    case AddressParse::malformed:
      return nullptr;
    case AddressParse::notAnAddress:
      break;
  }
  return HostSerialLine::open(name, error, busy);
}

std::unique_ptr<HostLine> openHostLineOrWait(const std::string& name, std::string& error, bool& busy) {
  NetworkAddress address;
  std::string parseError;
  if (parseNetworkAddress(name, address, parseError) == AddressParse::address)
    return NetworkSerialLine::openOrWait(address, error, busy);
  return openHostLine(name, error, busy);
}

}  // namespace host
