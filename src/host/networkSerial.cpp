#include "host/networkSerial.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "host/hostSignals.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view rfc2217Scheme = "rfc2217://";
constexpr std::string_view rawScheme = "socket://";

int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// How often a wait while the connection is made looks for a request to stop.
constexpr int stopCheckMs = 50;

// True when a request to stop (a signal) arrived since there were `before`.
bool stopAsked(int before) { return before >= 0 && stopRequestCount() > before; }

// Waits for `events` on `fd` until `deadline`; the revents, 0 on time-out.
// With `stopsBefore` set (not -1) it also ends, with 0, when a request to
// stop arrives.
short waitFor(int fd, short events, Clock::time_point deadline, int stopsBefore = -1) {
  for (;;) {
    if (stopAsked(stopsBefore)) return 0;
    int wait = millisecondsLeft(deadline);
    if (stopsBefore >= 0) wait = std::min(wait, stopCheckMs);
    pollfd p{fd, events, 0};
    const int ready = ::poll(&p, 1, wait);
    if (ready > 0) return p.revents;
    if (ready < 0 && errno != EINTR) return POLLERR;
    if (Clock::now() >= deadline) return 0;
  }
}

// Adds the printable part of `bytes` to `text`, on one line and up to
// `limit` characters: what a server says in words, without its control or
// telnet bytes.
void appendPrintable(std::string& text, const std::uint8_t* bytes, std::size_t count, std::size_t limit) {
  for (std::size_t i = 0; i < count && text.size() < limit; ++i) {
    const std::uint8_t b = bytes[i];
    if (b >= 0x20 && b < 0x7F)
      text += static_cast<char>(b);
    else if (!text.empty() && text.back() != ' ')
      text += ' ';
  }
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool containsWord(const std::string& text, std::string_view word) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(word) != std::string::npos;
}

// A terminal server that turns a client away says so in words ("Port
// already in use").
bool saysInUse(const std::string& text) { return containsWord(text, "in use") || containsWord(text, "busy"); }

// Servers that speak first and are known to be no terminal server.
bool knownOtherServer(const std::string& text) {
  return text.starts_with("SSH-") || text.starts_with("HTTP/");
}

// ` (it said "TEXT")`, or nothing for nothing said.
std::string quoted(const std::string& verb, const std::string& text) {
  const std::string said = trimmed(text);
  return said.empty() ? std::string() : " (" + verb + " \"" + said + "\")";
}

// A connected, non-blocking TCP socket to `address`, trying each of the
// host's addresses in turn until `deadline`; -1 with `failure` set otherwise.
int connectSocket(const NetworkAddress& address, Clock::time_point deadline, int stopsBefore,
                  pc::LineOpenResult& failure) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int error = ::getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found);
      error != 0) {
    failure = {pc::LineOpen::missing, ::gai_strerror(error)};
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
        const short ready = waitFor(fd, POLLOUT, deadline, stopsBefore);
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
  if (stopAsked(stopsBefore)) {
    failure = {pc::LineOpen::stopped, "stopped while connecting"};
  } else if (timedOut) {
    failure = {pc::LineOpen::missing,
               "no answer within " + std::to_string(NetworkSerialLine::connectTimeoutMs / 1000) + " s"};
  } else {
    const int errnum = lastErrno ? lastErrno : EHOSTUNREACH;
    failure = {errnum == ECONNREFUSED ? pc::LineOpen::refused : pc::LineOpen::missing, std::strerror(errnum)};
  }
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

pc::OpenedLine<NetworkSerialLine> NetworkSerialLine::open(const NetworkAddress& address) {
  std::unique_ptr<NetworkSerialLine> line(new NetworkSerialLine(address));
  if (!line->openStopPipe())
    return {nullptr, {pc::LineOpen::refused, comDeviceMessage(address.text, std::strerror(errno))}};
  pc::LineOpenResult result = line->connect();
  if (result.status != pc::LineOpen::opened)
    return {nullptr, {result.status, comDeviceMessage(address.text, result.message)}};
  return {std::move(line), {}};
}

pc::OpenedLine<NetworkSerialLine> NetworkSerialLine::openOrWait(const NetworkAddress& address) {
  auto opened = open(address);
  if (opened.line) return opened;
  const pc::LineOpen status = opened.result.status;
  if (status == pc::LineOpen::busy || status == pc::LineOpen::notTerminalServer) return opened;
  std::unique_ptr<NetworkSerialLine> line(new NetworkSerialLine(address));
  if (!line->openStopPipe()) return opened;
  line->lost_ = true;
  return {std::move(line), {pc::LineOpen::opened, std::move(opened.result.message)}};
}

NetworkSerialLine::~NetworkSerialLine() {
  // The reader uses this line's members: it ends before they go.
  stopReader();
  closeQuietly(fd_);
}

pc::LineOpenResult NetworkSerialLine::connect() {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(connectTimeoutMs);
  pc::LineOpenResult failure;
  stopsBefore_ = stopRequestCount();
  fd_ = connectSocket(address_, deadline, stopsBefore_, failure);
  if (fd_ < 0) return failure;
  {
    std::lock_guard<std::mutex> lock(sendMutex_);
    client_ = rfc2217::Client{};
  }
  if (pc::LineOpenResult result = handshake(); result.status != pc::LineOpen::opened) {
    closeQuietly(fd_);
    return result;
  }
  lost_ = false;
  recovered();
  {
    // What the program set goes to the new connection as it did to the old.
    std::lock_guard<std::mutex> lock(sendMutex_);
    std::vector<std::uint8_t> out;
    if (settings_) client_.configure(*settings_, out);
    if (modem_) client_.setModemControl(modem_->first, modem_->second, out);
    sendLocked(out);
  }
  startReader();
  return {};
}

// Waits until the server agreed to the COM port option (rfc2217://), then
// until it answers a COM port command or refusalWaitMs passed: a server that
// closes the connection by then turned it away, as in use when it said so.
// Data that arrives meanwhile is received as far as the inbox takes it; of
// what the server says only heardTextLimit characters are kept.
pc::LineOpenResult NetworkSerialLine::handshake() {
  const bool telnet = address_.protocol == NetworkAddress::Protocol::rfc2217;
  const Clock::time_point start = Clock::now();
  const Clock::time_point settled = start + std::chrono::milliseconds(refusalWaitMs);
  const Clock::time_point deadline = start + std::chrono::milliseconds(connectTimeoutMs);
  if (telnet) {
    std::lock_guard<std::mutex> lock(sendMutex_);
    if (!sendLocked(client_.greeting())) return {pc::LineOpen::refused, "the connection closed at once"};
  }
  std::string said;
  bool heardAnything = false;
  const auto notTerminalServer = [&](const std::string& why) {
    return pc::LineOpenResult{pc::LineOpen::notTerminalServer,
                              "not a terminal server" + why + quoted("it sent", said)};
  };
  for (;;) {
    bool decided, serving, telnetHeard;
    {
      std::lock_guard<std::mutex> lock(sendMutex_);
      decided = !telnet || client_.comPortDecided();
      serving = telnet && client_.comPortServing();
      telnetHeard = telnet && client_.telnetHeard();
    }
    if (serving) break;
    if (!telnetHeard && knownOtherServer(said)) return notTerminalServer("");
    if (stopAsked(stopsBefore_)) return {pc::LineOpen::stopped, "stopped while connecting"};
    const Clock::time_point until = decided ? settled : deadline;
    if (Clock::now() >= until) {
      if (decided) break;
      const std::string waited = std::to_string(connectTimeoutMs / 1000) + " s";
      if (!heardAnything)
        return {pc::LineOpen::missing, "no answer to the telnet negotiation within " + waited};
      return notTerminalServer(": no answer to the COM port option within " + waited);
    }
    // With the inbox full nothing more is read, but a close still shows.
    const std::size_t room = inboxRoom();
    const short ready = waitFor(fd_, room > 0 ? POLLIN : POLLRDHUP, until, stopsBefore_);
    if (ready == 0) continue;
    std::uint8_t buffer[256];
    const ssize_t n = room > 0 ? ::recv(fd_, buffer, std::min(sizeof buffer, room), 0) : 0;
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) {
      // A close and a reset read alike: a server that closes with the
      // greeting unread resets the connection, one that read it closes it.
      if (saysInUse(said))
        return {pc::LineOpen::busy, "in use by another client" + quoted("the server says", said)};
      if (telnetHeard)
        return {pc::LineOpen::refused,
                "the terminal server closed the connection during the telnet negotiation"};
      if (heardAnything && telnet) return notTerminalServer("");
      return {pc::LineOpen::refused, "the server closed the connection at once"};
    }
    heardAnything = true;
    const std::vector<std::uint8_t> data = takeIncoming(buffer, static_cast<std::size_t>(n));
    appendPrintable(said, data.data(), data.size(), heardTextLimit);
  }
  reportRefusals();
  return {};
}

std::vector<std::uint8_t> NetworkSerialLine::takeIncoming(const std::uint8_t* bytes, std::size_t count,
                                                          bool& sent) {
  sent = true;
  std::vector<std::uint8_t> data;
  if (address_.protocol == NetworkAddress::Protocol::raw) {
    data.assign(bytes, bytes + count);
  } else {
    std::lock_guard<std::mutex> lock(sendMutex_);
    std::vector<std::uint8_t> out;
    client_.receive(bytes, count, data, out);
    sent = sendLocked(out);
  }
  if (!data.empty()) received(data.data(), data.size());
  reportRefusals();
  return data;
}

std::vector<std::uint8_t> NetworkSerialLine::takeIncoming(const std::uint8_t* bytes, std::size_t count) {
  bool sent;
  return takeIncoming(bytes, count, sent);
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
  std::string reason = "the connection closed";
  for (;;) {
    short revents = 0;
    const ReaderWait wait = waitForInput(fd_, revents);
    if (wait == ReaderWait::stop) return;
    if (wait == ReaderWait::failed) break;
    // No more than the inbox takes: the rest waits in the connection, whose
    // window then holds the server back.
    const ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, inboxRoom()), 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    // A reset is a close to the user: the server went away either way.
    if (n < 0 && errno != ECONNRESET) reason = "the connection failed: " + std::string(std::strerror(errno));
    if (n < 0) break;
    bool sent = true;
    if (n == 0) break;
    takeIncoming(buffer, static_cast<std::size_t>(n), sent);
    if (!sent) break;
  }
  // The connection ended: the line is lost until the program connects it
  // again.
  lose(reason);
  lost_ = true;
  wakeProgram();
}

void NetworkSerialLine::drop(const std::string& reason) {
  lose(reason);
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
  if (!sendLocked(out)) drop("the connection closed");
}

void NetworkSerialLine::configure(const pc::LineSettings& settings) {
  settings_ = settings;
  if (lost_ || address_.protocol != NetworkAddress::Protocol::rfc2217) return;
  {
    std::lock_guard<std::mutex> lock(sendMutex_);
    std::vector<std::uint8_t> out;
    client_.configure(settings, out);
    if (!sendLocked(out)) drop("the connection closed");
  }
}

void NetworkSerialLine::setModemControl(bool dtr, bool rts) {
  modem_ = {dtr, rts};
  if (lost_) {
    stopReader();
    closeQuietly(fd_);
    // Still unreachable: the line stays silent until the next try.
    if (connect().status != pc::LineOpen::opened) lost_ = true;
    return;
  }
  if (address_.protocol != NetworkAddress::Protocol::rfc2217) return;
  std::lock_guard<std::mutex> lock(sendMutex_);
  std::vector<std::uint8_t> out;
  client_.setModemControl(dtr, rts, out);
  if (!sendLocked(out)) drop("the connection closed");
}

}  // namespace host
