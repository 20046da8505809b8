#include "host/networkSerial.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view rfc2217Scheme = "rfc2217://";
constexpr std::string_view rawScheme = "socket://";
// How much of what a refusing server says goes into the message.
constexpr std::size_t refusalTextLimit = 60;

int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on `fd` until `deadline`; the revents, 0 on time-out.
short waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int ready = ::poll(&p, 1, millisecondsLeft(deadline));
    if (ready > 0) return p.revents;
    if (ready == 0) return 0;
    if (errno != EINTR) return POLLERR;
  }
}

// The printable part of what a server said, on one line.
std::string printable(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::uint8_t b : bytes) {
    if (b >= 0x20 && b < 0x7F)
      text += static_cast<char>(b);
    else if (!text.empty() && text.back() != ' ')
      text += ' ';
    if (text.size() >= refusalTextLimit) break;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A connected, non-blocking TCP socket to `address`, trying each of the
// host's addresses in turn until `deadline`; -1 with `error` set otherwise.
int connectSocket(const NetworkAddress& address, Clock::time_point deadline, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int failure = ::getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found);
      failure != 0) {
    error = ::gai_strerror(failure);
    return -1;
  }
  int lastErrno = 0;
  bool timedOut = false;
  int fd = -1;
  for (addrinfo* ai = found; ai && fd < 0 && !timedOut; ai = ai->ai_next) {
    fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) {
      lastErrno = errno;
      continue;
    }
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
      int result = errno;
      if (result == EINPROGRESS) {
        const short ready = waitFor(fd, POLLOUT, deadline);
        socklen_t length = sizeof result;
        if (ready == 0) {
          timedOut = true;
        } else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &length) != 0) {
          result = errno;
        }
      }
      if (timedOut || result != 0) {
        lastErrno = result;
        closeQuietly(fd);
      }
    }
  }
  ::freeaddrinfo(found);
  if (fd >= 0) {
    // Each byte leaves as it is written: the program paces its bytes itself.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
  }
  if (timedOut)
    error = "no answer within " + std::to_string(NetworkSerialLine::connectTimeoutMs / 1000) + " s";
  else
    error = std::strerror(lastErrno ? lastErrno : EHOSTUNREACH);
  return -1;
}

}  // namespace

AddressParse parseNetworkAddress(const std::string& text, NetworkAddress& address, std::string& error) {
  if (text.find("://") == std::string::npos) return AddressParse::notAnAddress;
  const auto fail = [&](const std::string& why) {
    error = comDeviceMessage(text, why);
    return AddressParse::malformed;
  };
  std::string_view rest = text;
  if (rest.starts_with(rfc2217Scheme)) {
    address.protocol = NetworkAddress::Protocol::rfc2217;
    rest.remove_prefix(rfc2217Scheme.size());
  } else if (rest.starts_with(rawScheme)) {
    address.protocol = NetworkAddress::Protocol::raw;
    rest.remove_prefix(rawScheme.size());
  } else {
    return fail("not an address of the form rfc2217://HOST:PORT or socket://HOST:PORT");
  }
  // Options after the port (as "?logging=debug") are not taken.
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  std::size_t colon;
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return fail("an IPv6 address without its closing bracket");
    address.host = std::string(rest.substr(1, close - 1));
    colon = close + 1;
    if (colon >= rest.size() || rest[colon] != ':') return fail("no port after the host");
  } else {
    colon = rest.rfind(':');
    if (colon == std::string_view::npos) return fail("no port after the host");
    address.host = std::string(rest.substr(0, colon));
    if (address.host.find(':') != std::string::npos) return fail("an IPv6 address must stand in brackets");
  }
  address.port = std::string(rest.substr(colon + 1));
  if (address.host.empty()) return fail("no host");
  const bool numeric = !address.port.empty() && address.port.size() <= 5 &&
                       address.port.find_first_not_of("0123456789") == std::string::npos;
  if (!numeric || std::stoi(address.port) < 1 || std::stoi(address.port) > 65535)
    return fail("the port must be a number from 1 to 65535");
  address.text = text;
  return AddressParse::address;
}

NetworkSerialLine::NetworkSerialLine(NetworkAddress address) : address_(std::move(address)) {}

std::unique_ptr<NetworkSerialLine> NetworkSerialLine::open(const NetworkAddress& address, std::string& error,
                                                           bool& busy) {
  busy = false;
  std::unique_ptr<NetworkSerialLine> line(new NetworkSerialLine(address));
  if (!line->openStopPipe()) {
    error = comDeviceMessage(address.text, std::strerror(errno));
    return nullptr;
  }
  std::string reason;
  if (!line->connect(reason, busy)) {
    error = comDeviceMessage(address.text, reason);
    return nullptr;
  }
  return line;
}

std::unique_ptr<NetworkSerialLine> NetworkSerialLine::openOrWait(const NetworkAddress& address,
                                                                 std::string& error, bool& busy) {
  if (auto line = open(address, error, busy)) return line;
  if (busy) return nullptr;
  std::unique_ptr<NetworkSerialLine> line(new NetworkSerialLine(address));
  if (!line->openStopPipe()) return nullptr;
  line->lost_ = true;
  return line;
}

NetworkSerialLine::~NetworkSerialLine() {
  // The reader uses this line's members: it ends before they go.
  stopReader();
  closeQuietly(fd_);
}

bool NetworkSerialLine::connect(std::string& error, bool& busy) {
  busy = false;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(connectTimeoutMs);
  fd_ = connectSocket(address_, deadline, error);
  if (fd_ < 0) return false;
  {
    std::lock_guard<std::mutex> lock(sendMutex_);
    client_ = rfc2217::Client{};
  }
  if (!handshake(error, busy)) {
    closeQuietly(fd_);
    return false;
  }
  lost_ = false;
  {
    // What the program set goes to the new connection as it did to the old.
    std::lock_guard<std::mutex> lock(sendMutex_);
    std::vector<std::uint8_t> out;
    if (settings_) client_.configure(*settings_, out);
    if (modem_) client_.setModemControl(modem_->first, modem_->second, out);
    sendLocked(out);
  }
  startReader();
  return true;
}

// Waits until the server agreed to the COM port option (rfc2217://), then
// until it answers a COM port command or refusalWaitMs passed: a server
// that closes the connection by then turned it away as in use. Data that
// arrives meanwhile is received.
bool NetworkSerialLine::handshake(std::string& error, bool& busy) {
  const bool telnet = address_.protocol == NetworkAddress::Protocol::rfc2217;
  const Clock::time_point start = Clock::now();
  const Clock::time_point settled = start + std::chrono::milliseconds(refusalWaitMs);
  const Clock::time_point deadline = start + std::chrono::milliseconds(connectTimeoutMs);
  if (telnet) {
    std::lock_guard<std::mutex> lock(sendMutex_);
    if (!sendLocked(client_.greeting())) {
      error = "the connection closed at once";
      return false;
    }
  }
  std::vector<std::uint8_t> heard;
  for (;;) {
    bool decided, serving;
    {
      std::lock_guard<std::mutex> lock(sendMutex_);
      decided = !telnet || client_.comPortDecided();
      serving = telnet && client_.comPortServing();
    }
    if (serving) break;
    const Clock::time_point until = decided ? settled : deadline;
    if (Clock::now() >= until) {
      if (decided) break;
      error = "no answer to the telnet negotiation within " + std::to_string(connectTimeoutMs / 1000) + " s";
      return false;
    }
    if (waitFor(fd_, POLLIN, until) == 0) continue;
    std::uint8_t buffer[256];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) {
      busy = true;
      const std::string said = printable(heard);
      error =
          "in use by another client" + (said.empty() ? std::string() : " (the server says \"" + said + "\")");
      return false;
    }
    heard.insert(heard.end(), buffer, buffer + n);
    takeIncoming(buffer, static_cast<std::size_t>(n));
  }
  reportRefusals();
  return true;
}

bool NetworkSerialLine::takeIncoming(const std::uint8_t* bytes, std::size_t count) {
  if (address_.protocol == NetworkAddress::Protocol::raw) {
    received(bytes, count);
    return true;
  }
  std::vector<std::uint8_t> data;
  bool sent;
  {
    std::lock_guard<std::mutex> lock(sendMutex_);
    std::vector<std::uint8_t> out;
    client_.receive(bytes, count, data, out);
    sent = sendLocked(out);
  }
  if (!data.empty()) received(data.data(), data.size());
  reportRefusals();
  return sent;
}

bool NetworkSerialLine::sendLocked(const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (fd_ < 0) return false;
    const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(writeTimeoutMs);
    const short ready = waitFor(fd_, POLLOUT, deadline);
    if (ready == 0 || (ready & (POLLERR | POLLHUP | POLLNVAL))) return false;
  }
  return true;
}

void NetworkSerialLine::warn(const std::string& key, const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(warnMutex_);
    if (!warned_.insert(key).second) return;
    warnings_.push_back(text);
  }
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
               comDeviceMessage(address_.text, text).c_str());
}

std::vector<std::string> NetworkSerialLine::warnings() const {
  std::lock_guard<std::mutex> lock(warnMutex_);
  return warnings_;
}

void NetworkSerialLine::reportRefusals() {
  std::vector<rfc2217::Refusal> refusals;
  {
    std::lock_guard<std::mutex> lock(sendMutex_);
    refusals = client_.takeRefusals();
  }
  for (const rfc2217::Refusal& refusal : refusals) warn(refusal.setting, refusal.text);
}

void NetworkSerialLine::readLoop() {
  std::uint8_t buffer[1024];
  for (;;) {
    short revents = 0;
    const ReaderWait wait = waitForInput(fd_, revents);
    if (wait == ReaderWait::stop) return;
    if (wait == ReaderWait::failed) break;
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0 || !takeIncoming(buffer, static_cast<std::size_t>(n))) break;
  }
  // The connection ended: the line is lost until the program connects it
  // again.
  lost_ = true;
  wakeProgram();
}

void NetworkSerialLine::drop() {
  lost_ = true;
  // The reader sees the end of the connection and ends.
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void NetworkSerialLine::transmit(std::uint8_t byte) {
  if (lost_) return;  // the connection is gone: the byte is lost
  std::lock_guard<std::mutex> lock(sendMutex_);
  std::vector<std::uint8_t> out;
  if (address_.protocol == NetworkAddress::Protocol::rfc2217)
    client_.encodeData(byte, out);
  else
    out.push_back(byte);
  if (!sendLocked(out)) drop();
}

void NetworkSerialLine::configure(const pc::LineSettings& settings) {
  settings_ = settings;
  if (lost_ || address_.protocol != NetworkAddress::Protocol::rfc2217) return;
  {
    std::lock_guard<std::mutex> lock(sendMutex_);
    std::vector<std::uint8_t> out;
    client_.configure(settings, out);
    if (!sendLocked(out)) drop();
  }
}

void NetworkSerialLine::setModemControl(bool dtr, bool rts) {
  modem_ = {dtr, rts};
  if (lost_) {
    stopReader();
    closeQuietly(fd_);
    std::string error;
    bool busy = false;
    // Still unreachable: the line stays silent until the next try.
    if (!connect(error, busy)) lost_ = true;
    return;
  }
  if (address_.protocol != NetworkAddress::Protocol::rfc2217) return;
  std::lock_guard<std::mutex> lock(sendMutex_);
  std::vector<std::uint8_t> out;
  client_.setModemControl(dtr, rts, out);
  if (!sendLocked(out)) drop();
}

}  // namespace host
