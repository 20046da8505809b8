// Bytes from the exchange on COM1 while the program runs its conversation:
// through the link into the reply slots, and on the tick into the reply
// handling and the image. The first byte picks what the program was doing
// when they came (bits 0-2) and whether the time-out then runs out (bit 3);
// the second picks the model the image holds; the rest arrives on the line.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "config/exchangeImage.h"
#include "link/link.h"
#include "pc/dos.h"
#include "quietScreen.h"
#include "session/protocol.h"
#include "session/session.h"
#include "settings/settings.h"
#include "sim/testMachine.h"

namespace {

// Beyond this many bytes an input only takes longer.
constexpr std::size_t longestWire = 2048;
// The line's history grows with every input; a fresh machine now and then
// keeps the run's memory flat.
constexpr int inputsPerMachine = 1000;
// A BIOS timer tick, in milliseconds.
constexpr unsigned tickMs = 55;

struct Rig {
  sim::TestMachine tm;
  sim::SerialPeer& peer = tm.attachSerial(1);
  settings::Settings settings;
  config::ExchangeImage image;
  serial::Link link;
  std::optional<session::Session> session;
  fuzzing::QuietScreen screen;
};

void setModel(config::ExchangeImage& image, std::uint8_t choice) {
  static constexpr std::array<std::uint8_t, 4> lineCounts = {8, 3, 16, 0};
  const config::ImageHeader h = image.header();
  h.setLineCount(lineCounts[choice & 3]);
  h.setExchangeType((choice & 4) ? 2 : 1);
  h.setCardCount(static_cast<std::uint8_t>((choice >> 3) % 5));
  const bool longFormat = (choice & 0x80) != 0;
  h.setVersionMajor(longFormat ? 2 : 1);
  h.setVersionMinor(longFormat ? 10 : 50);
}

void startOperation(session::Session& s, std::uint8_t choice) {
  switch (choice & 7) {
    case 1:
      session::fetchConfiguration();
      break;
    case 2:
      session::sendCommand(session::command::counters);
      break;
    case 3:
      s.countersOnly = true;
      session::sendCommand(session::command::counters);
      break;
    case 4:
      session::sendCommand(session::command::records);
      break;
    case 5:
      session::sendConfiguration();
      break;
    case 6:
      session::sendCommand(session::command::writeCounters);
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<Rig> rig;
  static int inputs = 0;
  if (size < 2 || size - 2 > longestWire) return 0;
  if (!rig || ++inputs % inputsPerMachine == 0) {
    rig.reset();
    rig = std::make_unique<Rig>();
  }
  Rig& r = *rig;

  r.image = config::ExchangeImage();
  r.image.applyStartupDefaults();
  setModel(r.image, data[1]);
  session::Session& s = r.session.emplace(r.image, r.link);
  s.screen = &r.screen;
  s.linkRestartPending = false;
  session::openLink(1);
  startOperation(s, data[0]);
  r.peer.takeSent();

  r.peer.send(std::vector<std::uint8_t>(data + 2, data + size));
  // Ticks until the line is quiet, then a few more for the last replies.
  for (int quiet = 0; quiet < 3;) {
    pc::delay(tickMs);
    session::tickHandler();
    if (r.peer.pendingToProgram() == 0) ++quiet;
  }
  if (data[0] & 8) {
    // No more replies: the time-out repeats the command once, then gives up.
    for (int tick = 0; tick < 2 * session::streamTicks + 4 && s.timeoutCounter != session::noTimeout;
         ++tick) {
      pc::delay(tickMs);
      session::tickHandler();
    }
  }
  r.peer.takeSent();
  serial::linkClose();
  return 0;
}
