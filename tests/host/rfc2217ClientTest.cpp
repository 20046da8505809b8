#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/rfc2217.h"

// The protocol state of a network line without a socket: what the client
// says, and what it makes of what a terminal server says.

namespace {
// Apart from the names of the test files this one may be compiled with.
namespace rfc2217ClientTest {

using Bytes = std::vector<std::uint8_t>;
using host::rfc2217::Client;

constexpr std::uint8_t IAC = 255, WILL = 251, WONT = 252, DO = 253, DONT = 254, SB = 250, SE = 240;
constexpr std::uint8_t COMPORT = 44, BINARY = 0, SGA = 3, ECHO = 1;

// What the terminal server of the end-to-end tests says first.
const Bytes serverGreeting = {IAC,  WILL, SGA, IAC,    DO,  SGA,  IAC,    WILL, ECHO, IAC,    DONT,
                              ECHO, IAC,  DO,  BINARY, IAC, WILL, BINARY, IAC,  DO,   COMPORT};

struct Exchange {
  Bytes data;
  Bytes reply;
};

Exchange feed(Client& client, const Bytes& bytes) {
  Exchange e;
  client.receive(bytes.data(), bytes.size(), e.data, e.reply);
  return e;
}

Bytes command(std::uint8_t code, const Bytes& value) {
  Bytes out = {IAC, SB, COMPORT, code};
  for (std::uint8_t b : value) {
    out.push_back(b);
    if (b == IAC) out.push_back(IAC);
  }
  out.insert(out.end(), {IAC, SE});
  return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

constexpr pc::LineSettings line9600{9600, 8, 'N', 1, false};

// A client whose server agreed to everything, with the 9600 8N1 commands
// already sent.
Client negotiated() {
  Client client;
  client.greeting();
  Bytes ignored;
  client.configure(line9600, ignored);
  feed(client, serverGreeting);
  return client;
}

TEST(Rfc2217Client, NegotiationSendsHeldSettingsOnceTheServerAgrees) {
  Client client;
  EXPECT_EQ(client.greeting(), (Bytes{IAC, WILL, COMPORT, IAC, WILL, BINARY, IAC, DO, BINARY, IAC, DO, SGA}));

  Bytes out;
  client.configure(line9600, out);
  client.setModemControl(true, true, out);
  EXPECT_TRUE(out.empty()) << "nothing goes out before the server agreed to the option";
  EXPECT_FALSE(client.comPortDecided());

  // Options the client asked for are only acknowledged, suppressing go-ahead
  // is agreed to, ECHO is declined once; then the signature is asked for and
  // the held commands follow.
  const Exchange e = feed(client, serverGreeting);
  EXPECT_TRUE(e.data.empty());
  EXPECT_EQ(e.reply, concat({{IAC, WILL, SGA, IAC, DONT, ECHO},
                             command(0, {}),
                             command(1, {0, 0, 0x25, 0x80}),
                             command(2, {8}),
                             command(3, {1}),
                             command(4, {1}),
                             command(5, {8}),
                             command(5, {11})}));
  EXPECT_TRUE(client.comPortAccepted());
  // The server serves this client once it answers a command.
  EXPECT_FALSE(client.comPortServing());
  feed(client, command(100, {'t', 's'}));
  EXPECT_TRUE(client.comPortServing());

  // The same requests again change nothing: options in force are not
  // acknowledged again (no loop), ECHO is declined again.
  EXPECT_EQ(feed(client, serverGreeting).reply, (Bytes{IAC, DONT, ECHO}));
  // An option nobody asked for is declined.
  EXPECT_EQ(feed(client, {IAC, DO, 24}).reply, (Bytes{IAC, WONT, 24}));
  // Only what changed is sent again.
  out.clear();
  client.configure({19200, 8, 'E', 1, false}, out);
  EXPECT_EQ(out, concat({command(1, {0, 0, 0x4B, 0x00}), command(3, {3})}));
  out.clear();
  client.configure({19200, 8, 'E', 1, false}, out);
  client.setModemControl(true, true, out);
  EXPECT_TRUE(out.empty());
}

TEST(Rfc2217Client, ServerRefusingTheOptionIsOneRefusalAndNoCommands) {
  Client client;
  client.greeting();
  Bytes out;
  client.configure(line9600, out);
  const Exchange e = feed(client, {IAC, DONT, COMPORT});
  EXPECT_TRUE(e.reply.empty());
  EXPECT_TRUE(client.comPortDecided());
  EXPECT_FALSE(client.comPortAccepted());
  const auto refusals = client.takeRefusals();
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_NE(refusals[0].text.find("line settings"), std::string::npos);
  client.configure({1200, 7, 'E', 2, false}, out);
  EXPECT_TRUE(out.empty());
}

TEST(Rfc2217Client, IacIsDoubledBothWays) {
  Client client = negotiated();
  Bytes out;
  client.encodeData(0xFF, out);
  client.encodeData(0x41, out);
  EXPECT_EQ(out, (Bytes{0xFF, 0xFF, 0x41}));

  // A value byte of 255 inside a command is doubled too.
  out.clear();
  client.configure({65535, 8, 'N', 1, false}, out);
  EXPECT_EQ(out, command(1, {0, 0, 0xFF, 0xFF}));
  EXPECT_EQ(out, (Bytes{IAC, SB, COMPORT, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, IAC, SE}));

  // Received: a doubled IAC is one data byte, also when split between reads.
  Bytes data, reply;
  const Bytes incoming = {0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0x20};
  for (std::uint8_t b : incoming) client.receive(&b, 1, data, reply);
  EXPECT_EQ(data, (Bytes{0x10, 0xFF, 0xFF, 0x20}));
  EXPECT_TRUE(reply.empty());
}

TEST(Rfc2217Client, AnswersThatDifferFromTheRequestAreRefusalsNamingTheSetting) {
  struct Case {
    const char* what;
    Bytes answer;
    const char* setting;  // nullptr: the answer is agreement
  };
  const Case cases[] = {
      {"baud agreed", command(101, {0, 0, 0x25, 0x80}), nullptr},
      {"baud refused", command(101, {0, 0, 0x04, 0xB0}), "baud rate"},
      {"data bits refused", command(102, {7}), "data bits"},
      {"parity refused", command(103, {3}), "parity"},
      {"stop bits refused", command(104, {2}), "stop bits"},
      {"DTR agreed", command(105, {8}), nullptr},
      {"DTR refused", command(105, {9}), "DTR"},
      {"RTS refused", command(105, {12}), "RTS"},
      {"an answer nobody asked for", command(106, {0}), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Client client = negotiated();
    Bytes out;
    client.setModemControl(true, true, out);
    const Exchange e = feed(client, c.answer);
    EXPECT_TRUE(e.data.empty());
    const auto refusals = client.takeRefusals();
    if (!c.setting) {
      EXPECT_TRUE(refusals.empty()) << refusals[0].text;
      continue;
    }
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].setting, c.setting);
    EXPECT_NE(refusals[0].text.find(c.setting), std::string::npos) << refusals[0].text;
  }
  // The values are named in the refusal.
  Client client = negotiated();
  feed(client, command(101, {0, 0, 0x04, 0xB0}));
  EXPECT_EQ(client.takeRefusals()[0].text,
            "the terminal server refused the baud rate 9600 (it answered 1200)");
}

TEST(Rfc2217Client, ModemStateBetweenDataBytesLeavesTheDataWhole) {
  const Bytes stream =
      concat({{'A', 'B'}, command(107, {0xB0}), {'C', 0xFF, 0xFF}, command(106, {0x60}), {'D'}});
  // Whole, and cut at every place.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    Client client = negotiated();
    Bytes data, reply;
    client.receive(stream.data(), cut, data, reply);
    client.receive(stream.data() + cut, stream.size() - cut, data, reply);
    EXPECT_EQ(data, (Bytes{'A', 'B', 'C', 0xFF, 'D'}));
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(client.modemState(), 0xB0);
    EXPECT_TRUE(client.takeRefusals().empty());
  }
}

// A subnegotiation that never ends, or ends after more than the limit, is
// skipped without being kept: the memory it takes is the limit's, and what
// follows its IAC SE is read as before.
TEST(Rfc2217Client, OverlongSubnegotiationsAreSkippedToTheirEnd) {
  const std::size_t limit = Client::subnegotiationLimit;
  // A refusal of the baud rate that would be taken, were it not too long.
  Bytes overlong = {IAC, SB, COMPORT, 101, 0, 0, 0x04, 0xB0};
  overlong.resize(overlong.size() + limit, 'x');
  overlong.insert(overlong.end(), {IAC, SE});
  struct Case {
    const char* what;
    Bytes stream;
  };
  const Case cases[] = {
      {"longer than the limit", concat({overlong, {'A'}, command(107, {0x30})})},
      {"with a doubled IAC past the limit",
       concat(
           {Bytes(overlong.begin(), overlong.end() - 2), {IAC, IAC, IAC, SE}, {'A'}, command(107, {0x30})})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Client client = negotiated();
    Bytes data, reply;
    client.receive(c.stream.data(), c.stream.size(), data, reply);
    EXPECT_EQ(data, Bytes{'A'});
    EXPECT_TRUE(client.takeRefusals().empty()) << "an overlong command is no answer";
    EXPECT_EQ(client.modemState(), 0x30) << "a command after it is taken";
  }

  // One that never ends keeps nothing, however long it runs.
  Client client = negotiated();
  Bytes data, reply;
  const Bytes start = {IAC, SB, COMPORT, 107};
  client.receive(start.data(), start.size(), data, reply);
  const Bytes filler(64 * 1024, 'y');
  for (int i = 0; i < 16; ++i) client.receive(filler.data(), filler.size(), data, reply);
  EXPECT_TRUE(data.empty());
  EXPECT_TRUE(reply.empty());
  const Bytes end = concat({{IAC, SE, 'B'}, command(107, {0x80})});
  client.receive(end.data(), end.size(), data, reply);
  EXPECT_EQ(data, Bytes{'B'});
  EXPECT_EQ(client.modemState(), 0x80);
}

// Whether the peer speaks telnet at all: told by its first command, not by
// data that happens to hold an IAC doubled.
TEST(Rfc2217Client, TelnetIsHeardOnlyFromCommands) {
  struct Case {
    const char* what;
    Bytes stream;
    bool heard;
  };
  const Case cases[] = {
      {"text", {'H', 'T', 'T', 'P', '/'}, false},
      {"a doubled IAC", {'a', IAC, IAC}, false},
      {"a negotiation", {IAC, DO, COMPORT}, true},
      {"a NOP", {IAC, 241}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Client client;
    client.greeting();
    feed(client, c.stream);
    EXPECT_EQ(client.telnetHeard(), c.heard);
  }
}

}  // namespace rfc2217ClientTest
}  // namespace
