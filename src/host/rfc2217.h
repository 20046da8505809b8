#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "pc/backend.h"

// The client side of the Telnet COM port control protocol (RFC 2217), with no
// socket: bytes in, bytes out. A network line feeds it what the terminal
// server sends and writes what it gives back.
namespace host::rfc2217 {

namespace telnet {
constexpr std::uint8_t iac = 255;
constexpr std::uint8_t dont = 254;
constexpr std::uint8_t doOption = 253;
constexpr std::uint8_t wont = 252;
constexpr std::uint8_t will = 251;
constexpr std::uint8_t subnegotiation = 250;
constexpr std::uint8_t subnegotiationEnd = 240;

constexpr std::uint8_t binary = 0;
constexpr std::uint8_t suppressGoAhead = 3;
constexpr std::uint8_t comPortOption = 44;
}  // namespace telnet

// Commands of the COM port option as the client sends them; the server
// answers each with the same command plus serverOffset.
namespace command {
constexpr std::uint8_t signature = 0;
constexpr std::uint8_t setBaudRate = 1;
constexpr std::uint8_t setDataSize = 2;
constexpr std::uint8_t setParity = 3;
constexpr std::uint8_t setStopSize = 4;
constexpr std::uint8_t setControl = 5;
constexpr std::uint8_t notifyLineState = 6;
constexpr std::uint8_t notifyModemState = 7;
constexpr std::uint8_t flowControlSuspend = 8;
constexpr std::uint8_t flowControlResume = 9;
constexpr std::uint8_t serverOffset = 100;
}  // namespace command

// Values of SET-PARITY, SET-STOPSIZE and SET-CONTROL.
namespace value {
constexpr std::uint8_t parityNone = 1, parityOdd = 2, parityEven = 3, parityMark = 4, paritySpace = 5;
constexpr std::uint8_t stopOne = 1, stopTwo = 2;
constexpr std::uint8_t breakOn = 5, breakOff = 6;
constexpr std::uint8_t dtrOn = 8, dtrOff = 9;
constexpr std::uint8_t rtsOn = 11, rtsOff = 12;
}  // namespace value

// A setting the server did not take, and the line that tells it.
struct Refusal {
  std::string setting;
  std::string text;
};

// One connection's protocol state. What it keeps of the server's bytes is
// bounded: a subnegotiation longer than subnegotiationLimit is skipped up to
// its end, whatever the server sends. Line settings and modem lines asked for
// before the server agreed to the COM port option wait and go out when it
// does. Every answer of the server is compared with what was asked; a
// different answer is a refusal, told once per setting by takeRefusals.
class Client {
 public:
  // The longest subnegotiation body taken; a COM port command needs a few
  // bytes, a signature a few dozen.
  static constexpr std::size_t subnegotiationLimit = 256;

  // What the client says first: it offers the COM port option and binary
  // transmission both ways, and asks the server to suppress go-ahead.
  std::vector<std::uint8_t> greeting();

  // `byte` as data on the connection (IAC doubled).
  void encodeData(std::uint8_t byte, std::vector<std::uint8_t>& out) const;
  // The commands that set what changed of `settings` since the last call (all
  // of it the first time); kept for later while the option is undecided.
  void configure(const pc::LineSettings& settings, std::vector<std::uint8_t>& out);
  void setModemControl(bool dtr, bool rts, std::vector<std::uint8_t>& out);

  // Takes bytes the server sent: serial data is appended to `data`, answers
  // to the server's negotiation and the commands kept for later to `out`.
  void receive(const std::uint8_t* bytes, std::size_t count, std::vector<std::uint8_t>& data,
               std::vector<std::uint8_t>& out);

  // True once the server agreed to or refused the COM port option.
  bool comPortDecided() const { return comPortDecided_; }
  // True once the server sent any COM port command (its answer to the
  // signature request the client sends when the option is agreed to): it
  // serves this client.
  bool comPortServing() const { return comPortServing_; }
  bool comPortAccepted() const { return local_[telnet::comPortOption] == State::yes; }
  // True once the server sent any telnet command: it speaks telnet.
  bool telnetHeard() const { return telnetHeard_; }
  // The last modem state the server notified (CTS 0x10, DSR 0x20, RI 0x40,
  // DCD 0x80 and their delta bits), nothing before the first.
  std::optional<std::uint8_t> modemState() const { return modemState_; }
  // The refusals seen since the last call.
  std::vector<Refusal> takeRefusals();

 private:
  enum class State : std::uint8_t { no, wantYes, yes };
  enum class Parse : std::uint8_t { data, iac, option, subnegotiation, subnegotiationIac };

  void negotiate(std::uint8_t verb, std::uint8_t option, std::vector<std::uint8_t>& out);
  void comPortAnswer(const std::vector<std::uint8_t>& body);
  // Adds a byte to the subnegotiation's body, or marks it overlong.
  void keepInBody(std::uint8_t byte);
  void flushPending(std::vector<std::uint8_t>& out);
  void sendCommand(std::uint8_t code, const std::vector<std::uint8_t>& value, std::vector<std::uint8_t>& out);
  void refuse(const std::string& setting, const std::string& asked, const std::string& kept);

  std::array<State, 256> local_{};
  std::array<State, 256> remote_{};
  bool comPortDecided_ = false;
  bool comPortServing_ = false;
  Parse parse_ = Parse::data;
  std::uint8_t verb_ = 0;
  bool telnetHeard_ = false;
  // The subnegotiation being read; `overlong_` once it passed the limit.
  std::vector<std::uint8_t> body_;
  bool overlong_ = false;

  // What the program wants, what was sent, and the values asked for per
  // command that await their answers, oldest first.
  std::optional<pc::LineSettings> wantedSettings_;
  std::optional<pc::LineSettings> sentSettings_;
  std::optional<std::pair<bool, bool>> wantedModem_;
  std::optional<std::pair<bool, bool>> sentModem_;
  std::array<std::deque<std::vector<std::uint8_t>>, 16> asked_;

  std::optional<std::uint8_t> modemState_;
  std::vector<Refusal> refusals_;
};

}  // namespace host::rfc2217
