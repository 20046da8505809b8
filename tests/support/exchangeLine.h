#pragma once

#include "sim/testMachine.h"
#include "support/consoleImageExchange.h"

namespace support {

// The simulated exchange at the far end of a COM line of the test machine,
// its image seen through the console's views.
// Every byte the program sends reaches the exchange when its frame has
// crossed the line, on the virtual clock; the exchange's replies go back at
// the times they are due, at the line's baud rate. The exchange's clock is
// the machine's, in milliseconds.
//
// Pre: the machine outlives the line (declare the line after the machine).
class ExchangeLine {
 public:
  // Takes COM `port`'s line, attaching one when the port has none.
  ExchangeLine(sim::TestMachine& machine, int port, const exchange::ExchangeOptions& options = {});
  // Leaves the line without a listener; replies already on their way still
  // arrive.
  ~ExchangeLine();
  ExchangeLine(const ExchangeLine&) = delete;
  ExchangeLine& operator=(const ExchangeLine&) = delete;

  ConsoleImageExchange& exchange() { return exchange_; }
  sim::SerialPeer& peer() { return peer_; }

 private:
  void onByte(std::uint8_t byte);
  exchange::Millis nowMillis() const;

  sim::TestMachine& machine_;
  sim::SerialPeer& peer_;
  ConsoleImageExchange exchange_;
};

}  // namespace support
