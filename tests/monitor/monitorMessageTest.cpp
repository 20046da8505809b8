#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "link/link.h"
#include "monitor/monitorMessage.h"
#include "pc/dos.h"
#include "sim/testMachine.h"

namespace monitor {
namespace {

std::string hex(const std::uint8_t* bytes, std::size_t count) {
  std::string text;
  char digits[4];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    if (!text.empty()) text += ' ';
    text += digits;
  }
  return text;
}

std::string hex(const std::vector<std::uint8_t>& bytes) { return hex(bytes.data(), bytes.size()); }

// A test machine whose COM1 far end never answers, with the link open on it
// as the program opens it.
class MonitorTest : public testing::Test {
 protected:
  explicit MonitorTest(std::uint32_t freeMemory = 400000) : tm(config(freeMemory)) {
    serial::linkOpen(link, ports, 1, nullptr, receive.data(), 200, outgoing.data(), 200, nullptr, 0,
                     incoming.data(), 200, nullptr, 0);
  }
  static sim::TestMachineConfig config(std::uint32_t freeMemory) {
    sim::TestMachineConfig c;
    c.freeMemory = freeMemory;
    return c;
  }

  sim::TestMachine tm;
  sim::SerialPeer& com1 = tm.attachSerial(1);
  serial::PortTable ports;
  serial::Link link;
  std::array<std::uint8_t, 200> receive{}, outgoing{}, incoming{};
};

TEST_F(MonitorTest, ClosingMessageGoesOutAsTwoPacketsWithoutWaitingForAnAnswer) {
  const std::uint32_t memory = pc::farcoreleft();
  const pc::Micros start = tm.now();
  sendClosingMessage();
  EXPECT_EQ(hex(com1.takeSent()), "03 DD 01 00 83 00 00 00");
  // Eight bytes, each after its 40 ms pause, and nothing more.
  EXPECT_LT(tm.now() - start, 8 * 41000u);
  EXPECT_EQ(pc::farcoreleft(), memory) << "the buffer is given back";
}

// The closing message never joins what the exchange got of a message left
// unfinished, and a link that is not open gets none.
TEST_F(MonitorTest, ClosingMessageFollowsOnlyWholeMessages) {
  // A message cut after its second packet by three requests to stop.
  int transmitted = 0;
  com1.onTransmit([&](std::uint8_t) {
    if (++transmitted == 6)
      for (int i = 0; i < serial::cutRequests; ++i) tm.requestStop();
  });
  const std::array<std::uint8_t, 9> message{1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(serial::linkSend(serial::outgoing0, message.data(), 9), serial::SendResult::stopped);
  EXPECT_EQ(com1.takeSent().size(), 8u);
  ASSERT_TRUE(link.messageUnfinished);
  tm.backend().forgetStopRequests();
  sendClosingMessage();
  EXPECT_TRUE(com1.takeSent().empty()) << "after a cut message";

  link.messageUnfinished = false;
  serial::linkClose();
  sendClosingMessage();
  EXPECT_TRUE(com1.takeSent().empty()) << "on a closed link";
}

TEST_F(MonitorTest, SendGivesTheLinksResult) {
  MonitorMessage message(monitorMessageSize);
  message.appendByte(monitorMessageType);
  EXPECT_EQ(message.send(), serial::SendResult::queued);
  EXPECT_EQ(hex(com1.takeSent()), "81 DD 00 00");
  serial::linkClose();
  EXPECT_EQ(message.send(), serial::SendResult::notOpen);
  EXPECT_TRUE(com1.takeSent().empty());
}

TEST_F(MonitorTest, AppendsOnlyWhatFits) {
  // Operations: "b12" appends byte 0x12, "w3412" appends word 0x3412.
  struct Case {
    std::uint16_t capacity;
    const char* operations;
    const char* bytes;
  };
  const Case cases[] = {
      {6, "bDD b01 w0000 w0000", "DD 01 00 00 00 00"},
      {6, "w1234 w5678 w9ABC w1111 b22", "34 12 78 56 BC 9A"},
      {3, "b01 b02 w0403", "01 02"},  // a word needs two free places
      {3, "b01 w0302 b04", "01 02 03"},
      {1, "w0201 b07 b08", "07"},
      {0, "b01 w0201", ""},
  };
  for (const Case& c : cases) {
    MonitorMessage message(c.capacity);
    std::istringstream operations(c.operations);
    std::string op;
    while (operations >> op) {
      const unsigned value = static_cast<unsigned>(std::stoul(op.substr(1), nullptr, 16));
      if (op[0] == 'b') message.appendByte(static_cast<std::uint8_t>(value));
      if (op[0] == 'w') message.appendWord(static_cast<std::uint16_t>(value));
    }
    EXPECT_EQ(hex(message.data(), message.count()), c.bytes) << c.capacity << ": " << c.operations;
    EXPECT_EQ(message.capacity(), c.capacity);
  }
}

class MonitorShortOfMemoryTest : public MonitorTest {
 protected:
  MonitorShortOfMemoryTest() : MonitorTest(5) {}
};

TEST_F(MonitorShortOfMemoryTest, EndsTheProcessWhenTheBufferCannotBeHad) {
  try {
    sendClosingMessage();
    FAIL() << "the process goes on";
  } catch (const pc::ProcessExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_EQ(tm.stdoutText(), "Out of Memory in <Msg>.");
  EXPECT_TRUE(com1.sent().empty());
}

}  // namespace
}  // namespace monitor
