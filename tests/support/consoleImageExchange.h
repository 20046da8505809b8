#pragma once

#include <algorithm>

#include "config/exchangeImage.h"
#include "exchange/factoryImage.h"
#include "exchange/simulatedExchange.h"

namespace support {

// The console's image holding `bytes`, as the exchange keeps them.
inline config::ExchangeImage consoleImageOf(const exchange::ImageBytes& bytes) {
  config::ExchangeImage image;
  std::copy(bytes.begin(), bytes.end(), image.bytes().begin());
  return image;
}

namespace detail {
// Constructed before the exchange that keeps its bytes in it.
struct ConsoleImageHolder {
  config::ExchangeImage consoleImage;
};
}  // namespace detail

// A simulated exchange that keeps what it stores in a console image, so that
// a test reads and changes the exchange's configuration and counters with
// the console's own views. The two sides share no code: where the exchange's
// layout and the console's differ, a test that compares them fails.
class ConsoleImageExchange : private detail::ConsoleImageHolder, public exchange::SimulatedExchange {
 public:
  explicit ConsoleImageExchange(const exchange::ExchangeOptions& options = {}, exchange::Millis start = 0)
      : SimulatedExchange(options, start, consoleImage.bytes()) {}

  // The exchange's bytes through the console's views; they hide the
  // exchange's own.
  config::ExchangeImage& image() { return consoleImage; }
  const config::ExchangeImage& image() const { return consoleImage; }
};

}  // namespace support
