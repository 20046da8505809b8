#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/hostLine.h"
#include "host/hostSignals.h"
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

pc::OpenedLine<host::HostLine> openLine(const std::string& url) { return host::openHostLine(url); }

// Waits until the network line behind `line` is lost.
bool waitUntilLost(host::HostLine& line) {
  const auto deadline = Clock::now() + patience;
  auto& network = static_cast<NetworkSerialLine&>(line);
  while (!network.lost() && Clock::now() < deadline) std::this_thread::yield();
  return network.lost();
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
  auto opened = openLine(server.url("rfc2217"));
  ASSERT_TRUE(opened.line) << opened.result.message;
  EXPECT_EQ(opened.result.status, pc::LineOpen::opened);
  auto& line = opened.line;
  EXPECT_TRUE(line->carriesLineSettings());
  line->configure({9600, 8, 'N', 1, false});

  EXPECT_EQ(receivedBytes(*line, 4), (Bytes{'O', 'K', 0xFF, '!'}));
  line->transmit(0xFF);
  line->transmit('Z');
  line->configure({4800, 8, 'N', 1, false});
  line->transmit('.');
  server.thread.join();
  // Lost once the server closed: everything it sent before was taken.
  EXPECT_TRUE(waitUntilLost(*line));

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
  auto opened = openLine(server.url("socket"));
  ASSERT_TRUE(opened.line) << opened.result.message;
  auto& line = opened.line;
  EXPECT_FALSE(line->carriesLineSettings());
  line->configure({9600, 8, 'N', 1, false});
  line->setModemControl(true, true);
  line->transmit(0xFF);
  line->transmit('y');
  server.thread.join();
  EXPECT_EQ(heard, (Bytes{0xFF, 'y'}));
  EXPECT_EQ(receivedBytes(*line, 3), (Bytes{IAC, IAC, 'x'}));
}

Bytes text(const std::string& words) { return Bytes(words.begin(), words.end()); }

// Every failure names the address and says what answered: a terminal server
// that turned the client away says so in words, anything else that answers
// is no terminal server, and a connection closed without a word is refused.
// Telnet bytes never appear in a message as text.
TEST(NetworkSerialLine, FailedConnectionsNameTheAddressAndWhatAnswered) {
  // A port nobody listens on: the listener of a server closed again.
  std::string closedUrl;
  {
    ScriptedServer gone;
    closedUrl = gone.url("rfc2217");
  }
  using Script = std::function<void(int)>;
  const Bytes negotiation = {IAC, WILL, 3, IAC, DO, 3, IAC, WILL, BINARY, IAC, DO, BINARY, IAC, DO, COMPORT};
  struct Case {
    const char* what;
    const char* scheme;
    Script script;  // nullptr: the closed port
    pc::LineOpen status;
    const char* says;
  };
  const Case cases[] = {
      {"a closed port", "rfc2217", nullptr, pc::LineOpen::refused, "refused"},
      {"a raw port in use", "socket", [](int fd) { sendAll(fd, text("Port already in use\r\n")); },
       pc::LineOpen::busy, "in use by another client (the server says \"Port already in use\")"},
      {"a telnet port in use", "rfc2217",
       [&](int fd) {
         Bytes refusal = negotiation;
         const Bytes words = text("Port already in use\r\n");
         refusal.insert(refusal.end(), words.begin(), words.end());
         sendAll(fd, refusal);
       },
       pc::LineOpen::busy, "in use by another client (the server says \"Port already in use\")"},
      {"a web server", "rfc2217",
       [](int fd) {
         readUntil(fd, {IAC, DO, 3});
         sendAll(fd, text("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"));
       },
       pc::LineOpen::notTerminalServer, "not a terminal server (it sent \"HTTP/1.1 400 Bad Request"},
      {"an ssh server, which waits", "rfc2217",
       [](int fd) {
         sendAll(fd, text("SSH-2.0-OpenSSH_9.2p1\r\n"));
         readUntil(fd, {'\n'});  // ends when the client goes
       },
       pc::LineOpen::notTerminalServer, "not a terminal server (it sent \"SSH-2.0-OpenSSH_9.2p1\")"},
      {"a server that closes during the negotiation", "rfc2217", [&](int fd) { sendAll(fd, negotiation); },
       pc::LineOpen::refused, "the terminal server closed the connection during the telnet negotiation"},
      {"a raw port closed without a word", "socket", [](int) {}, pc::LineOpen::refused,
       "the server closed the connection at once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedServer server;
    std::string url = closedUrl;
    if (c.script) {
      server.run(c.script);
      url = server.url(c.scheme);
    }
    const auto opened = openLine(url);
    EXPECT_FALSE(opened.line);
    EXPECT_EQ(opened.result.status, c.status);
    const std::string& message = opened.result.message;
    EXPECT_NE(message.find(url), std::string::npos) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_EQ(message.find(','), message.find(", ")) << "a telnet byte read as text: " << message;
  }
}

// A signal that comes while the line waits for a silent server ends the
// wait at once, rather than after the connect time-out.
TEST(NetworkSerialLine, ASignalEndsTheWaitForTheServer) {
  host::HostSignals signals(nullptr);
  ScriptedServer server;
  server.run([](int fd) {
    // The client is connected and waits for the negotiation.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    readUntil(fd, {'\n'});  // ends when the client goes
  });
  const auto opened = openLine(server.url("rfc2217"));
  EXPECT_FALSE(opened.line);
  EXPECT_EQ(opened.result.status, pc::LineOpen::stopped) << opened.result.message;
}

// A malformed address is the user's mistake, told before anything connects.
TEST(NetworkSerialLine, MalformedAddressesAreBadAddresses) {
  for (const char* url : {"rfc2217://host", "socket://host:65536", "foo://x:1"}) {
    SCOPED_TRACE(url);
    const auto opened = openLine(url);
    EXPECT_FALSE(opened.line);
    EXPECT_EQ(opened.result.status, pc::LineOpen::badAddress);
    EXPECT_NE(opened.result.message.find(url), std::string::npos) << opened.result.message;
  }
}

// A server that sends faster than the program takes is held back: the line
// keeps at most its inbox's worth, and nothing is lost on the way.
TEST(NetworkSerialLine, AFloodIsHeldBackAndArrivesWhole) {
  ScriptedServer server;
  // More than the connection's buffers on both sides hold.
  constexpr std::size_t total = 32 * 1024 * 1024;
  server.run([](int fd) {
    Bytes block(64 * 1024);
    for (std::size_t sent = 0; sent < total; sent += block.size()) {
      for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>((sent + i) % 251);
      if (::send(fd, block.data(), block.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(block.size())) return;
    }
  });
  auto opened = openLine(server.url("socket"));
  ASSERT_TRUE(opened.line) << opened.result.message;
  std::size_t got = 0, largest = 0, wrong = 0;
  const auto deadline = Clock::now() + patience;
  while (got < total && Clock::now() < deadline) {
    const Bytes more = opened.line->takeReceived();
    largest = std::max(largest, more.size());
    for (std::uint8_t b : more) wrong += b != (got++ % 251);
    if (more.empty()) std::this_thread::yield();
  }
  EXPECT_EQ(got, total);
  EXPECT_EQ(wrong, 0u);
  EXPECT_LE(largest, host::HostLine::inboxLimit);
}

TEST(NetworkSerialLine, DroppedConnectionIsLostUntilTheModemLinesAreSetAgain) {
  ScriptedServer server;
  const Bytes greeting = {IAC, DO, COMPORT};
  server.run([&](int fd) {
    sendAll(fd, greeting);
    readUntil(fd, {'q'});
    sendAll(fd, {'b', 'y', 'e'});
  });  // then closes
  auto opened = openLine(server.url("rfc2217"));
  ASSERT_TRUE(opened.line) << opened.result.message;
  auto& line = static_cast<NetworkSerialLine&>(*opened.line);
  EXPECT_EQ(line.lostReason(), "");
  line.transmit('q');
  server.thread.join();
  ASSERT_TRUE(waitUntilLost(line));
  // The loss is told once what came before it was taken.
  EXPECT_EQ(line.lostReason(), "");
  EXPECT_EQ(receivedBytes(line, 3), (Bytes{'b', 'y', 'e'}));
  EXPECT_EQ(line.lostReason(), "the connection closed");
  line.transmit('a');  // dropped, without harm
  line.configure({9600, 8, 'N', 1, false});

  // The next link opening connects again and sends what the program set. The
  // server stays until the test is done with the connection.
  Bytes heard;
  server.run([&](int fd) {
    sendAll(fd, greeting);
    heard = readUntil(fd, {'b'});
  });
  line.setModemControl(true, true);
  EXPECT_FALSE(line.lost());
  EXPECT_EQ(line.lostReason(), "");
  line.transmit('b');
  server.thread.join();
  for (const Bytes& asked : {command(1, {0, 0, 0x25, 0x80}), command(5, {11})})
    EXPECT_NE(std::search(heard.begin(), heard.end(), asked.begin(), asked.end()), heard.end());
  EXPECT_EQ(std::find(heard.begin(), heard.end(), 'a'), heard.end());
}

TEST(NetworkSerialLine, ServerDownAtStartIsReachedAtTheNextLinkOpening) {
  // Bound but not yet listening: connections are refused until listen.
  ScriptedServer server(false);
  EXPECT_FALSE(openLine(server.url("rfc2217")).line);
  auto opened = host::openHostLineOrWait(server.url("rfc2217"));
  ASSERT_TRUE(opened.line);
  EXPECT_EQ(opened.result.status, pc::LineOpen::opened);
  EXPECT_NE(opened.result.message.find(server.url("rfc2217")), std::string::npos) << opened.result.message;
  auto& line = static_cast<NetworkSerialLine&>(*opened.line);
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
