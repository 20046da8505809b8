// Bytes from the exchange on COM1 while the program runs its conversation:
// through the link into the reply slots, and on the tick into the reply
// handling and the image. The first byte picks what the program was doing
// when they came (bits 0-2) and whether the time-out then runs out (bit 3),
// with its one repetition only when the bits above are 00011 (the
// repetition re-opens the link, which is slow);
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
#include "session/protocol.h"
#include "session/session.h"
#include "settings/settings.h"
#include "sim/testMachine.h"
#include "support/quietScreen.h"
#include "text/textTable.h"

namespace {

// Beyond this many bytes an input only takes longer.
constexpr std::size_t longestWire = 2048;
// The line's history grows with every input; a fresh machine now and then
// keeps the run's memory flat.
constexpr int inputsPerMachine = 1000;
// A BIOS timer tick, in milliseconds.
constexpr unsigned tickMs = 55;

struct Rig {
  Rig() { texts.makeCurrent(); }

  sim::TestMachine tm;
  sim::SerialPeer& peer = tm.attachSerial(1);
  text::TextTable texts;
  settings::Settings settings;
  config::ExchangeImage image;
  serial::Link link;
  std::optional<session::Session> session;
  support::QuietScreen screen;
  bool linkOpen = false;
};

// The link as an opening leaves it, on the session's buffers. The opening
// itself (UART set-up and send time-out calibration) is made once per
// machine: it is the slowest part of an input and the same for all.
void restartLink(Rig& r, session::Session& s) {
  if (!r.linkOpen) {
    session::openLink(1);
    r.linkOpen = true;
    return;
  }
  serial::Link& link = r.link;
  link.byteIndex = 0;
  link.receiveBuffer = s.receiveBuffer.data();
  link.receiveSize = static_cast<std::uint16_t>(s.receiveBuffer.size());
  link.callback = session::replyCallback;
  link.queues[serial::outgoing0].init(s.sendQueueStorage.data(),
                                      static_cast<std::uint16_t>(s.sendQueueStorage.size()));
  link.queues[serial::incoming0].init(s.receiveQueueStorage.data(),
                                      static_cast<std::uint16_t>(s.receiveQueueStorage.size()));
  link.queues[serial::incoming1].init(nullptr, 0);
}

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

// The fetch and the counters request re-open the link, whose send time-out
// calibration costs more than all else an input does; they start here as
// sendCommand leaves them once its byte is out. The other operations run
// as the menus start them.
void startOperation(session::Session& s, std::uint8_t choice) {
  namespace command = session::command;
  switch (choice & 7) {
    case 1:
    case 2:
    case 3:
      s.statusShown = true;
      s.lastCommand = (choice & 7) == 1 ? command::configuration : command::counters;
      s.countersOnly = (choice & 7) == 3;
      s.timeoutCounter = session::replyTicks;
      break;
    case 4:
      session::sendCommand(command::records);
      break;
    case 5:
      session::sendConfiguration();
      break;
    case 6:
      session::sendCommand(command::writeCounters);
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
  restartLink(r, s);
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
    if ((data[0] >> 3) != 3) s.retried = true;
    // Its length is not what is tried here: the count runs out on the next tick.
    if (s.timeoutCounter != session::noTimeout) s.timeoutCounter = 1;
    // No more replies: the time-out repeats the command once, then gives up.
    for (int tick = 0; tick < 2 * session::streamTicks + 4 && s.timeoutCounter != session::noTimeout;
         ++tick) {
      pc::delay(tickMs);
      session::tickHandler();
    }
  }
  r.peer.takeSent();
  return 0;
}
