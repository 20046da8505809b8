#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/hostLine.h"
#include "host/rfc2217.h"

namespace host {

// A serial port of a terminal server, as the user names it.
struct NetworkAddress {
  enum class Protocol { rfc2217, raw };
  Protocol protocol = Protocol::raw;
  std::string host;  // an IPv6 literal without its brackets
  std::string port;
  std::string text;  // as given, for every message about it
};

enum class AddressParse { notAnAddress, address, malformed };

// Reads rfc2217://HOST:PORT or socket://HOST:PORT into `address`. Anything
// without "://" is not an address (a device path); a malformed address sets
// `error` to one line.
AddressParse parseNetworkAddress(const std::string& text, NetworkAddress& address, std::string& error);

// A COM port's line on a terminal server's port over TCP: rfc2217:// carries
// the line settings and the modem lines with the Telnet COM port option,
// socket:// carries bytes only.
//
// Every byte the program transmits leaves at once in a segment of its own (no
// Nagle), so its pacing reaches the far port. A connection that drops is a
// lost line, as an unplugged adapter is: transmitted bytes are dropped and the
// program sees a silent line until the modem control register is next written
// (the program does so whenever it opens its link), which connects again,
// resolving the host name again.
class NetworkSerialLine : public HostLine {
 public:
  // How long a connection may take, the telnet negotiation included.
  static constexpr int connectTimeoutMs = 3000;
  // A server that allows one client turns the next away by closing the
  // connection at once; this long after the connect the line is taken.
  static constexpr int refusalWaitMs = 200;
  // How much of what the server says while the connection is made is kept
  // for the message about it.
  static constexpr std::size_t heardTextLimit = 60;
  // A byte the connection does not take within this time is dropped.
  static constexpr int writeTimeoutMs = 2000;

  // Connects to `address`; on failure the result tells why in one line
  // naming the address. A request to stop (a signal) ends the wait for the
  // server at once (stopped). Busy only when the server said the port is in use,
  // notTerminalServer when what answered speaks no terminal server's
  // protocol (a web or ssh server, wrong telnet answers).
  static pc::OpenedLine<NetworkSerialLine> open(const NetworkAddress& address);
  // The same, but a server that cannot be reached gives a line that is lost
  // from the start (opened, with the message still set), as an adapter not
  // yet plugged in: the next link opening connects. A server that turned the
  // connection away as in use, or is no terminal server, still gives none.
  static pc::OpenedLine<NetworkSerialLine> openOrWait(const NetworkAddress& address);
  ~NetworkSerialLine() override;

  void transmit(std::uint8_t byte) override;
  // Sent to an rfc2217:// server (only what changed); kept for a connection
  // made again. A socket:// line cannot set them.
  void configure(const pc::LineSettings& settings) override;
  // Also connects a lost line again.
  void setModemControl(bool dtr, bool rts) override;
  std::string name() const override { return address_.text; }
  bool carriesLineSettings() const override { return address_.protocol == NetworkAddress::Protocol::rfc2217; }

  // True from the moment the connection dropped until it is made again.
  bool lost() const { return lost_; }
  // The refusals told so far (tests); each setting is told once per line.
  std::vector<std::string> warnings() const;

 private:
  explicit NetworkSerialLine(NetworkAddress address);
  // Makes the connection, negotiates and starts the reader; the result's
  // message is the reason alone, without the address.
  pc::LineOpenResult connect();
  pc::LineOpenResult handshake();
  void readLoop() override;
  // Takes bytes from the server and returns the serial data among them,
  // which also went to the inbox; `sent` is false when an answer to the
  // server could not be sent.
  std::vector<std::uint8_t> takeIncoming(const std::uint8_t* bytes, std::size_t count, bool& sent);
  std::vector<std::uint8_t> takeIncoming(const std::uint8_t* bytes, std::size_t count);
  // Pre: sendMutex_ held.
  bool sendLocked(const std::vector<std::uint8_t>& bytes);
  void reportRefusals();
  void warn(const std::string& key, const std::string& text);
  // The connection ended for `reason`: the line is lost.
  void drop(const std::string& reason);

  NetworkAddress address_;
  int fd_ = -1;
  // The requests to stop there were when the connection began: one more ends
  // the wait for it.
  int stopsBefore_ = 0;
  std::atomic<bool> lost_{false};
  // Guards the protocol state and the sending side of the connection, which
  // the reader uses to answer the server.
  std::mutex sendMutex_;
  rfc2217::Client client_;
  std::optional<pc::LineSettings> settings_;
  std::optional<std::pair<bool, bool>> modem_;
  mutable std::mutex warnMutex_;
  std::set<std::string> warned_;
  std::vector<std::string> warnings_;
};

}  // namespace host
