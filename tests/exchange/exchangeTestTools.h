#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "exchange/simulatedExchange.h"

namespace exchangetest {

using Bytes = std::vector<std::uint8_t>;
using exchange::Millis;
using Output = exchange::SimulatedExchange::Output;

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

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The message in 4-byte packets on channel 0, written out here rather than
// taken from the code under test.
inline Bytes frame(const Bytes& message) {
  Bytes wire;
  for (std::size_t i = 0; i < message.size(); i += 3) {
    const std::size_t n = message.size() - i < 3 ? message.size() - i : 3;
    wire.push_back(static_cast<std::uint8_t>(n | (i + n == message.size() ? 0x80 : 0)));
    for (std::size_t j = 0; j < 3; ++j) wire.push_back(j < n ? message[i + j] : 0);
  }
  return wire;
}

// Sends `message` framed to the exchange, every byte at `at`, and takes what
// it queued.
inline std::vector<Output> command(exchange::SimulatedExchange& x, const Bytes& message, Millis at = 0) {
  x.receive(frame(message), at);
  return x.takeAll();
}

}  // namespace exchangetest
