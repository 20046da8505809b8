/*
 * Joins the simulated exchange to a COM line: each byte the machine transmits is passed to the
 * exchange, and whatever output that produces is queued on the peer for its due time.
 */
#include "support/exchangeLine.h"

namespace support {

namespace {

constexpr pc::Micros microsPerMilli = 1000;

sim::SerialPeer& lineOf(sim::TestMachine& machine, int port) {
  sim::SerialPeer* peer = machine.serial(port);
  return peer ? *peer : machine.attachSerial(port);
}

}  // namespace

// nowMillis() already needs machine_ here, so machine_ must stay declared before exchange_.
ExchangeLine::ExchangeLine(sim::TestMachine& machine, int port, const exchange::ExchangeOptions& options)
    : machine_(machine), peer_(lineOf(machine, port)), exchange_(options, nowMillis()) {
  peer_.onTransmit([this](std::uint8_t byte) { onByte(byte); });
}

// The callback holds this object's address and must not outlive it.
ExchangeLine::~ExchangeLine() { peer_.onTransmit(nullptr); }

exchange::Millis ExchangeLine::nowMillis() const { return machine_.backend().now() / microsPerMilli; }

void ExchangeLine::onByte(std::uint8_t byte) {
  exchange_.receive(byte, nowMillis());
  for (exchange::SimulatedExchange::Output& out : exchange_.takeAll()) {
    // Due times are in milliseconds, the peer's in microseconds: 12 becomes 12000.
    peer_.sendAt(out.due * microsPerMilli, out.bytes);
  }
}

}  // namespace support
