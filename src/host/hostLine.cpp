/*
 * Carries received bytes from a host descriptor to an emulated UART across two threads. A derived
 * line's reader waits in waitForInput and hands bytes to received, which fills the inbox and calls
 * the wake callback; on the program's thread pump or takeReceived empties it and signals that
 * there is room again. One mutex guards the inbox, the lost reason, the callback and the stop
 * flag, while the pacing time belongs to the program's thread alone. HostSerialPorts runs the pump
 * for several ports, and the open functions choose between a network line and a device by the form
 * of the name.
 */
#include "host/hostLine.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "host/networkSerial.h"
#include "host/serialDevice.h"
#include "pc/machine.h"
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

// Non-blocking matters to stopReader: its drain loop ends when the pipe is empty instead of
// waiting for another byte.
bool HostLine::openStopPipe() { return ::pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) == 0; }

void HostLine::startReader() {
  reader_ = std::thread([this] { readLoop(); });
}

void HostLine::stopReader() {
  if (!reader_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The reader can be in either of two waits: the flag with the notify ends the one for inbox
    // room, the pipe byte ends the one in poll. Both are sent because the caller cannot tell which
    // it is in.
    stopping_ = true;
  }
  roomCondition_.notify_all();
  const char stop = 0;
  while (::write(stopPipe_[1], &stop, 1) < 0 && errno == EINTR) {
  }
  // The mutex is free by now; holding it here would deadlock with a reader that needs it to see
  // the flag.
  reader_.join();
  char drain[16];
  while (::read(stopPipe_[0], drain, sizeof drain) > 0) {
  }
  std::lock_guard<std::mutex> lock(mutex_);
  stopping_ = false;
}

HostLine::ReaderWait HostLine::waitForInput(int fd, short& revents) {
  {
    // A full inbox is not read into: the peer waits until the program has
    // taken what it sent.
    std::unique_lock<std::mutex> lock(mutex_);
    roomCondition_.wait(lock, [this] { return stopping_ || inbox_.size() < inboxLimit; });
    if (stopping_) return ReaderWait::stop;
  }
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
  // The callback is copied under the lock and called after it is released, so it may use this line
  // again without deadlock. A copy already taken can still run after setWake has put another in
  // its place.
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The inner min keeps the unsigned subtraction from wrapping. With 4090 bytes waiting and 10
    // offered, 6 are taken.
    const std::size_t taken = std::min(count, inboxLimit - std::min(inbox_.size(), inboxLimit));
    inbox_.insert(inbox_.end(), bytes, bytes + taken);
    if (!inbox_.empty()) hasData_ = true;
    wake = wake_;
  }
  if (wake) wake();
}

std::size_t HostLine::inboxRoom() {
  std::lock_guard<std::mutex> lock(mutex_);
  return inboxLimit - std::min(inbox_.size(), inboxLimit);
}

void HostLine::lose(std::string reason) {
  // The first word on how the line went is the one told.
  std::lock_guard<std::mutex> lock(mutex_);
  if (lostReason_.empty()) lostReason_ = std::move(reason);
}

void HostLine::recovered() {
  std::lock_guard<std::mutex> lock(mutex_);
  lostReason_.clear();
}

std::string HostLine::lostReason() {
  std::lock_guard<std::mutex> lock(mutex_);
  return inbox_.empty() ? lostReason_ : std::string();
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
  // Read without the lock to keep the idle case cheap; a byte that arrives just after is found by
  // the next call.
  if (!hasData_) return bytes;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    bytes.swap(inbox_);
    hasData_ = false;
  }
  roomCondition_.notify_all();
  return bytes;
}

bool HostLine::pump(pc::Uart8250& uart, pc::Micros now) {
  if (!hasData_) return false;
  const pc::Micros characterTime = uart.characterTime();
  // A quiet line has brought no more than a FIFO's worth since.
  const pc::Micros burst = characterTime * pc::Uart8250::receiveFifoSize;
  // The first test keeps now - burst from going below zero early in the machine's run.
  if (now > burst && nextArrival_ < now - burst) nextArrival_ = now - burst;
  if (nextArrival_ > now) return false;
  // The 1 counts the byte due at nextArrival_ itself. With a character time of 1000, nextArrival_
  // 5000 and now 7500, three bytes are due, at 5000, 6000 and 7000; moving them all sets
  // nextArrival_ to 8000.
  const std::size_t due = static_cast<std::size_t>((now - nextArrival_) / characterTime) + 1;
  std::array<std::uint8_t, pc::Uart8250::receiveFifoSize> bytes;
  std::size_t count = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    count = std::min({uart.receiveRoom(), inbox_.size(), bytes.size(), due});
    if (count == 0) return false;
    std::copy_n(inbox_.begin(), count, bytes.begin());
    inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(count));
    hasData_ = !inbox_.empty();
  }
  // Advanced from the old arrival time, not from now, so late calls do not slow the line's average
  // speed.
  nextArrival_ += characterTime * count;
  roomCondition_.notify_all();
  for (std::size_t i = 0; i < count; ++i) uart.receive(bytes[i]);
  return true;
}

void HostSerialPorts::set(int port, HostLine& line) {
  // Dropping the old entry first keeps one line to a port. The line is held by pointer and not
  // owned, so it must outlive its use here.
  std::erase_if(ports_, [port](const Port& p) { return p.port == port; });
  ports_.push_back({port, &line});
}

bool HostSerialPorts::pump(pc::Machine& machine, pc::Micros now) const {
  bool moved = false;
  for (const Port& p : ports_) {
    // A port the machine lacks is skipped. The |= still pumps each later line after one has moved
    // bytes.
    if (auto* uart = machine.com(p.port)) moved |= p.line->pump(*uart, now);
  }
  return moved;
}

pc::Micros HostSerialPorts::deadline(pc::Micros now, pc::Micros deadline) const {
  for (const Port& p : ports_) {
    // A byte already due waits for room in the UART, which only the program
    // makes: no reason to wake before.
    if (const auto due = p.line->nextArrival(); due && *due > now) deadline = std::min(deadline, *due);
  }
  return deadline;
}

std::optional<pc::Micros> HostLine::nextArrival() const {
  if (!hasData_) return std::nullopt;
  return nextArrival_;
}

pc::OpenedLine<HostLine> openHostLine(const std::string& name) {
  NetworkAddress address;
  std::string error;
  switch (parseNetworkAddress(name, address, error)) {
    case AddressParse::address: {
      auto opened = NetworkSerialLine::open(address);
      return {std::move(opened.line), std::move(opened.result)};
    }
    // A malformed address is an error at once and is not tried as a device path.
    case AddressParse::malformed:
      return {nullptr, {pc::LineOpen::badAddress, error}};
    case AddressParse::notAnAddress:
      break;
  }
  auto opened = HostSerialLine::open(name);
  return {std::move(opened.line), std::move(opened.result)};
}

pc::OpenedLine<HostLine> openHostLineOrWait(const std::string& name) {
  NetworkAddress address;
  std::string parseError;
  // Other names, malformed addresses included, go on to openHostLine, which parses again and
  // reports the error.
  if (parseNetworkAddress(name, address, parseError) == AddressParse::address) {
    auto opened = NetworkSerialLine::openOrWait(address);
    return {std::move(opened.line), std::move(opened.result)};
  }
  return openHostLine(name);
}

}  // namespace host
