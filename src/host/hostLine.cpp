#include "host/hostLine.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "host/networkSerial.h"
#include "host/serialDevice.h"
#include "pc/uart8250.h"

namespace host {

void closeQuietly(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

std::string comDeviceMessage(const std::string& name, const std::string& what) {
  return "COM device " + name + ": " + what;
}

HostLine::~HostLine() {
  // A reader still running here is left to std::thread's destructor, which
  // ends the program; see the class comment.
  if (reader_.joinable()) return;
  closeQuietly(stopPipe_[0]);
  closeQuietly(stopPipe_[1]);
}

bool HostLine::openStopPipe() { return ::pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) == 0; }

void HostLine::startReader() {
  reader_ = std::thread([this] { readLoop(); });
}

void HostLine::stopReader() {
  if (!reader_.joinable()) return;
  const char stop = 0;
  while (::write(stopPipe_[1], &stop, 1) < 0 && errno == EINTR) {
  }
  reader_.join();
  char drain[16];
  while (::read(stopPipe_[0], drain, sizeof drain) > 0) {
  }
}

HostLine::ReaderWait HostLine::waitForInput(int fd, short& revents) {
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return ReaderWait::failed;
    if (fds[1].revents) return ReaderWait::stop;
    revents = fds[0].revents;
    return ReaderWait::input;
  }
}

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
