// How close a send of the configuration comes to the least time the
// conversation allows: every byte waits its 40 ms before it is written, and
// every acknowledgement may wait up to one timer tick for the tick that
// handles it. The exchange at the far end answers each record at once. The
// figures are virtual time on the test machine, so they do not depend on the
// computer that runs this.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "config/exchangeImage.h"
#include "link/link.h"
#include "link/linkPacket.h"
#include "pc/dos.h"
#include "pc/time.h"
#include "session/protocol.h"
#include "session/session.h"
#include "settings/settings.h"
#include "sim/driver.h"
#include "sim/testMachine.h"

namespace {

struct Figures {
  int records = 0;
  std::size_t bytesSent = 0;
  int acknowledgements = 0;
  double takenMs = 0;
  double minimumMs = 0;
};

// An exchange that gathers the program's packets and answers every record
// with its acknowledgement as soon as the record has arrived.
class AnsweringExchange {
 public:
  explicit AnsweringExchange(sim::SerialPeer& peer) : peer_(peer) {
    peer_.onTransmit([this](std::uint8_t byte) { onByte(byte); });
  }
  int acknowledgements = 0;
  bool ended = false;

 private:
  void onByte(std::uint8_t byte) {
    packet_.bytes[filled_++] = byte;
    if (filled_ < serial::LinkPacket::size) return;
    filled_ = 0;
    for (int i = 0; i < packet_.count(); ++i) message_.push_back(packet_.payload(i));
    if (!packet_.last()) return;
    if (!message_.empty() && message_[0] == session::command::lineRecord) {
      const std::uint8_t reply[] = {session::reply::acknowledgement, message_[1]};
      const serial::LinkPacket packet = serial::LinkPacket::make(reply, 2, 0, true);
      peer_.send(std::vector<std::uint8_t>(packet.bytes.begin(), packet.bytes.end()));
      ++acknowledgements;
    }
    if (!message_.empty() && message_[0] == session::command::endOfRecords) ended = true;
    message_.clear();
  }

  sim::SerialPeer& peer_;
  serial::LinkPacket packet_;
  int filled_ = 0;
  std::vector<std::uint8_t> message_;
};

Figures measureSend(int lineCount) {
  sim::TestMachine tm;
  sim::SerialPeer& peer = tm.attachSerial(1);
  AnsweringExchange exchange(peer);
  settings::Settings settings;
  config::ExchangeImage image;
  image.applyStartupDefaults();
  image.header().setLineCount(static_cast<std::uint8_t>(lineCount));
  serial::Link link;
  session::Session session(image, link);
  session.linkRestartPending = false;
  session::openLink(1);

  pc::Micros started = 0;
  bool done = false;
  sim::Driver driver(tm, [&] {
    started = pc::machine().now();
    session::sendConfiguration();
    std::uint32_t lastTick = pc::biosTicks();
    for (;;) {
      pc::kbhit();
      const std::uint32_t now = pc::biosTicks();
      if (now != lastTick) {
        lastTick = now;
        session::tickHandler();
      }
      if (exchange.ended) done = true;
    }
  });
  driver.start();
  driver.runUntil([&] { return done; }, "the end of the send");

  Figures f;
  f.records = session::recordsToSend(image);
  f.bytesSent = peer.sent().size();
  f.acknowledgements = exchange.acknowledgements;
  f.takenMs = double(peer.sent().back().at - started) / 1000.0;
  f.minimumMs = double(f.bytesSent) * 40.0 + f.acknowledgements * double(pc::tickStart(1)) / 1000.0;
  return f;
}

}  // namespace

int main() {
  std::printf("%-10s %8s %6s %12s %12s %7s\n", "send", "bytes", "acks", "taken ms", "minimum ms", "ratio");
  for (int lineCount : {8, 16}) {
    const Figures f = measureSend(lineCount);
    std::printf("%2d records %8zu %6d %12.1f %12.1f %7.4f\n", f.records, f.bytesSent, f.acknowledgements,
                f.takenMs, f.minimumMs, f.takenMs / f.minimumMs);
  }
  return 0;
}
