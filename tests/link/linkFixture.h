#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "link/link.h"
#include "pc/dos.h"
#include "sim/testMachine.h"

namespace linktest {

using Bytes = std::vector<std::uint8_t>;

// "03 DD 01": bytes as they read in a failure message.
inline std::string hex(const Bytes& bytes) {
  std::string text;
  char digits[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    if (!text.empty()) text += ' ';
    text += digits;
  }
  return text;
}

// A test machine with far ends on COM1 and COM2, and a link given the
// program's storage: 200 bytes for queues 0 and 2, none for channel 1.
// Complete messages the link hands up are collected in `messages`.
class LinkFixture : public testing::Test {
 protected:
  static constexpr std::uint16_t storageSize = 200;

  LinkFixture() { current = this; }
  ~LinkFixture() override { current = nullptr; }

  int open(int port = 1, std::uint16_t receiveSize = storageSize) {
    return serial::linkOpen(link, ports, port, onMessage, receive.data(), receiveSize, outgoing.data(),
                            storageSize, nullptr, 0, incoming.data(), storageSize, nullptr, 0);
  }

  serial::SendResult send(int queue, const Bytes& message) {
    return serial::linkSend(queue, message.data(), static_cast<int>(message.size()));
  }

  // Lets the program run until `bytes` sent by a peer have arrived: one
  // frame each, 1.04 ms at 9600 baud.
  void letArrive(std::size_t bytes) { pc::delay(static_cast<unsigned>(bytes * 11 / 10 + 5)); }

  sim::TestMachine tm;
  sim::SerialPeer& com1 = tm.attachSerial(1);
  sim::SerialPeer& com2 = tm.attachSerial(2);
  serial::PortTable ports;
  serial::Link link;
  std::array<std::uint8_t, storageSize> receive{};
  std::array<std::uint8_t, storageSize> outgoing{};
  std::array<std::uint8_t, storageSize> incoming{};
  std::vector<Bytes> messages;

 private:
  static void onMessage(int length) {
    current->messages.emplace_back(current->receive.begin(), current->receive.begin() + length);
  }
  static inline LinkFixture* current = nullptr;
};

}  // namespace linktest
