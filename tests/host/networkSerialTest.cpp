#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/hostLine.h"
#include "host/networkSerial.h"

// Network lines against a scripted terminal server on the loopback address.

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using host::NetworkSerialLine;

constexpr auto patience = std::chrono::seconds(10);
constexpr std::uint8_t IAC = 255, WILL = 251, DO = 253, SB = 250, SE = 240, COMPORT = 44, BINARY = 0;

// A listening socket on 127.0.0.1 at a port of the kernel's choosing; the
// script runs on a thread of its own with each accepted connection.
struct ScriptedServer {
  int listener = -1;
  int port = 0;
  std::thread thread;

  explicit ScriptedServer(bool listening = true) {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (listening) listen();
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  void listen() { EXPECT_EQ(::listen(listener, 4), 0); }
  ~ScriptedServer() {
    if (thread.joinable()) thread.join();
    ::close(listener);
  }
  std::string url(const char* scheme) const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port);
  }
  void run(std::function<void(int)> script) {
    if (thread.joinable()) thread.join();
    thread = std::thread([this, script] {
      const int fd = ::accept(listener, nullptr, nullptr);
      if (fd < 0) return;
      script(fd);
      ::close(fd);
    });
  }
};

void sendAll(int fd, const Bytes& bytes) {
  ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// Reads until `bytes` ends with `tail` (or the patience runs out).
Bytes readUntil(int fd, const Bytes& tail) {
  Bytes bytes;
  const auto deadline = Clock::now() + patience;
  while (bytes.size() < tail.size() || !std::equal(tail.rbegin(), tail.rend(), bytes.rbegin())) {
    pollfd in{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || ::poll(&in, 1, static_cast<int>(left)) <= 0) break;
    std::uint8_t b;
    if (::recv(fd, &b, 1, 0) != 1) break;
    bytes.push_back(b);
  }
  return bytes;
}

Bytes command(std::uint8_t code, const Bytes& value) {
  Bytes out = {IAC, SB, COMPORT, code};
  out.insert(out.end(), value.begin(), value.end());
  out.insert(out.end(), {IAC, SE});
  return out;
}

// Waits until the line received `count` bytes or was lost.
Bytes receivedBytes(host::HostLine& line, std::size_t count) {
  Bytes bytes;
  const auto deadline = Clock::now() + patience;
  while (bytes.size() < count && Clock::now() < deadline) {
    const Bytes more = line.takeReceived();
    bytes.insert(bytes.end(), more.begin(), more.end());
    if (more.empty()) std::this_thread::yield();
  }
  return bytes;
}

std::unique_ptr<host::HostLine> openLine(const std::string& url, std::string& error, bool& busy) {
  return host::openHostLine(url, error, busy);
}

TEST(NetworkSerialLine, AddressesAreReadOrRejectedWithOneLine) {
  struct Case {
    const char* text;
    host::AddressParse result;
    const char* host;
    const char* port;
  };
  using P = host::AddressParse;
  const Case cases[] = {
      {"/dev/ttyUSB0", P::notAnAddress, "", ""},
      {"rfc2217://terminal-server:7001", P::address, "terminal-server", "7001"},
      {"socket://127.0.0.1:4001", P::address, "127.0.0.1", "4001"},
      {"rfc2217://[::1]:7001", P::address, "::1", "7001"},
      {"rfc2217://[fe80::1%eth0]:7001/", P::address, "fe80::1%eth0", "7001"},
      {"rfc2217://::1:7001", P::malformed, "", ""},
      {"rfc2217://[::1:7001", P::malformed, "", ""},
      {"socket://host", P::malformed, "", ""},
      {"socket://:4001", P::malformed, "", ""},
      {"socket://host:0", P::malformed, "", ""},
      {"socket://host:65536", P::malformed, "", ""},
      {"socket://host:http", P::malformed, "", ""},
      {"telnet://host:23", P::malformed, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    host::NetworkAddress address;
    std::string error;
    EXPECT_EQ(host::parseNetworkAddress(c.text, address, error), c.result);
    if (c.result == P::address) {
      EXPECT_EQ(address.host, c.host);
      EXPECT_EQ(address.port, c.port);
      EXPECT_EQ(address.text, c.text);
    }
    if (c.result == P::malformed) {
      EXPECT_NE(error.find(c.text), std::string::npos) << error;
    }
  }
}

TEST(NetworkSerialLine, Rfc2217CarriesSettingsDataAndNotifications) {
  ScriptedServer server;
  const Bytes baudAsked = command(1, {0, 0, 0x25, 0x80});
  Bytes heardSettings, heardData;
  server.run([&](int fd) {
    sendAll(fd, {IAC, WILL, BINARY, IAC, DO, BINARY, IAC, DO, COMPORT});
    heardSettings = readUntil(fd, command(4, {1}));
    // The baud rate is refused; the rest is agreed to.
    sendAll(fd, command(101, {0, 0, 0x04, 0xB0}));
    sendAll(fd, command(102, {8}));
    // Data with a notification between its bytes and a doubled IAC.
    Bytes data = {'O', 'K'};
    const Bytes notify = command(107, {0x30});
    data.insert(data.end(), notify.begin(), notify.end());
    data.insert(data.end(), {IAC, IAC, '!'});
    sendAll(fd, data);
    heardData = readUntil(fd, {'Z'});
    // A second refusal of the same setting is not told again.
    readUntil(fd, command(1, {0, 0, 0x12, 0xC0}));
    sendAll(fd, command(101, {0, 0, 0x04, 0xB0}));
    readUntil(fd, {'.'});
  });
  std::string error;
  bool busy = true;
  auto line = openLine(server.url("rfc2217"), error, busy);
  ASSERT_TRUE(line) << error;
  EXPECT_FALSE(busy);
  EXPECT_TRUE(line->carriesLineSettings());
  line->configure({9600, 8, 'N', 1, false});

  EXPECT_EQ(receivedBytes(*line, 4), (Bytes{'O', 'K', 0xFF, '!'}));
  line->transmit(0xFF);
  line->transmit('Z');
  line->configure({4800, 8, 'N', 1, false});
  line->transmit('.');
  server.thread.join();
  // Lost once the server closed: everything it sent before was taken.
  const auto deadline = Clock::now() + patience;
  while (!static_cast<NetworkSerialLine&>(*line).lost() && Clock::now() < deadline) std::this_thread::yield();

  EXPECT_NE(std::search(heardSettings.begin(), heardSettings.end(), baudAsked.begin(), baudAsked.end()),
            heardSettings.end());
  EXPECT_EQ(heardData, (Bytes{0xFF, 0xFF, 'Z'}));
  const auto warnings = static_cast<NetworkSerialLine&>(*line).warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("baud rate 9600"), std::string::npos) << warnings[0];
}

TEST(NetworkSerialLine, RawSocketCarriesBytesAsTheyAre) {
  ScriptedServer server;
  Bytes heard;
  server.run([&](int fd) {
    sendAll(fd, {IAC, IAC, 'x'});
    heard = readUntil(fd, {'y'});
  });
  std::string error;
  bool busy = false;
  auto line = openLine(server.url("socket"), error, busy);
  ASSERT_TRUE(line) << error;
  EXPECT_FALSE(line->carriesLineSettings());
  line->configure({9600, 8, 'N', 1, false});
  line->setModemControl(true, true);
  line->transmit(0xFF);
  line->transmit('y');
  server.thread.join();
  EXPECT_EQ(heard, (Bytes{0xFF, 'y'}));
  EXPECT_EQ(receivedBytes(*line, 3), (Bytes{IAC, IAC, 'x'}));
}

TEST(NetworkSerialLine, FailedConnectionsNameTheAddress) {
  // A port nobody listens on: the listener of a server closed again.
  std::string closedUrl;
  {
    ScriptedServer gone;
    closedUrl = gone.url("rfc2217");
  }
  ScriptedServer refusing;
  refusing.run([](int fd) {
    sendAll(fd, {'P', 'o', 'r', 't', ' ', 'i', 'n', ' ', 'u', 's', 'e', '\r', '\n'});
  });
  struct Case {
    std::string url;
    bool busy;
    const char* says;
  };
  const Case cases[] = {
      {closedUrl, false, "refused"},
      {refusing.url("socket"), true, "in use"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::string error;
    bool busy = !c.busy;
    EXPECT_FALSE(openLine(c.url, error, busy));
    EXPECT_EQ(busy, c.busy);
    EXPECT_NE(error.find(c.url), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(NetworkSerialLine, DroppedConnectionIsLostUntilTheModemLinesAreSetAgain) {
  ScriptedServer server;
  const Bytes greeting = {IAC, DO, COMPORT};
  server.run([&](int fd) {
    sendAll(fd, greeting);
    readUntil(fd, {'q'});
  });  // then closes
  std::string error;
  bool busy = false;
  auto opened = openLine(server.url("rfc2217"), error, busy);
  ASSERT_TRUE(opened) << error;
  auto& line = static_cast<NetworkSerialLine&>(*opened);
  line.transmit('q');
  server.thread.join();
  const auto deadline = Clock::now() + patience;
  while (!line.lost() && Clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(line.lost());
  line.transmit('a');  // dropped, without harm
  line.configure({9600, 8, 'N', 1, false});

  // The next link opening connects again and sends what the program set.
  Bytes heard;
  server.run([&](int fd) {
    sendAll(fd, greeting);
    heard = readUntil(fd, command(5, {11}));
  });
  line.setModemControl(true, true);
  EXPECT_FALSE(line.lost());
  line.transmit('b');
  server.thread.join();
  const Bytes baud = command(1, {0, 0, 0x25, 0x80});
  EXPECT_NE(std::search(heard.begin(), heard.end(), baud.begin(), baud.end()), heard.end());
  EXPECT_EQ(std::find(heard.begin(), heard.end(), 'a'), heard.end());
}

TEST(NetworkSerialLine, ServerDownAtStartIsReachedAtTheNextLinkOpening) {
  // Bound but not yet listening: connections are refused until listen.
  ScriptedServer server(false);
  std::string error;
  bool busy = false;
  EXPECT_FALSE(openLine(server.url("rfc2217"), error, busy));
  auto opened = host::openHostLineOrWait(server.url("rfc2217"), error, busy);
  ASSERT_TRUE(opened);
  EXPECT_FALSE(busy);
  EXPECT_NE(error.find(server.url("rfc2217")), std::string::npos) << error;
  auto& line = static_cast<NetworkSerialLine&>(*opened);
  EXPECT_TRUE(line.lost());
  line.transmit('a');  // dropped, without harm
  line.setModemControl(true, true);
  EXPECT_TRUE(line.lost());

  server.listen();
  Bytes heard;
  server.run([&](int fd) {
    sendAll(fd, {IAC, DO, COMPORT});
    heard = readUntil(fd, {'b'});
  });
  line.setModemControl(true, true);
  EXPECT_FALSE(line.lost());
  line.transmit('b');
  server.thread.join();
  EXPECT_EQ(std::find(heard.begin(), heard.end(), 'a'), heard.end());
}

}  // namespace
