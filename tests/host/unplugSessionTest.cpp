#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/exchangeImage.h"
#include "config/imageLayout.h"
#include "exchange/simulatedExchange.h"
#include "host/pseudoTerminal.h"
#include "host/serialDevice.h"
#include "link/link.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "session/protocol.h"
#include "session/session.h"
#include "settings/settings.h"
#include "support/consoleImageExchange.h"
#include "support/quietScreen.h"
#include "text/textTable.h"

// The conversation with the exchange over a serial device that is unplugged
// and plugged in again, as a USB adapter is: the session runs on a machine
// whose COM1 is a pseudo-terminal reached through a symbolic link (the path
// the user gave), the simulated exchange answers at the pseudo-terminal's far
// end, and every byte of the conversation crosses the real device.

namespace {
// Apart from the names of the test files this one may be compiled with.
namespace unplugSessionTest {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

constexpr auto patience = std::chrono::seconds(30);
// A timer tick is counted while nothing has moved on the line for this long,
// so that a time-out runs only while the line is really silent, however
// slowly the threads behind the pseudo-terminal are scheduled.
constexpr auto quietTick = std::chrono::milliseconds(10);

using Pty = hosttest::PseudoTerminal;

// The exchange behind the pseudo-terminal: what the program wrote is read
// from the master and handed to the simulated exchange with the time it came;
// the replies are written back when they are due. The exchange stays the
// same while its device is unplugged, as a real one keeps running.
class FarEnd {
 public:
  explicit FarEnd(Clock::time_point origin) : origin_(origin), exchange_({}, nowMillis()) {}

  support::ConsoleImageExchange& exchange() { return exchange_; }
  void attach(Pty* pty) {
    pty_ = pty;
    written = 0;
  }

  // Moves what is ready in both directions; true when anything moved.
  bool service() {
    if (!pty_ || pty_->master < 0) return false;
    bool moved = false;
    std::uint8_t buffer[256];
    for (ssize_t n; (n = ::read(pty_->master, buffer, sizeof buffer)) > 0;) {
      exchange_.receive(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)), nowMillis());
      moved = true;
    }
    const Bytes due = exchange_.takeDue(nowMillis());
    for (std::size_t done = 0; done < due.size();) {
      const ssize_t n = ::write(pty_->master, due.data() + done, due.size() - done);
      if (n > 0) done += static_cast<std::size_t>(n);
      written += static_cast<std::uint64_t>(std::max<ssize_t>(n, 0));
      moved = true;
    }
    return moved;
  }
  bool repliesDue() const { return exchange_.nextDue().has_value(); }

  std::uint64_t written = 0;  // bytes written to the current master

 private:
  exchange::Millis nowMillis() const {
    return static_cast<exchange::Millis>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - origin_).count());
  }

  Clock::time_point origin_;
  support::ConsoleImageExchange exchange_;
  Pty* pty_ = nullptr;
};

using PumpingBackend = hosttest::PumpingBackend;

// A screen that keeps the messages the user would have to acknowledge.
class MessageScreen : public support::QuietScreen {
 public:
  void message(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

// The header and the records up to `lastRecord`: what a fetch brings.
Bytes transferredPart(const config::ExchangeImage& image, int lastRecord) {
  const auto bytes = image.bytes();
  const auto end = bytes.begin() + config::recordsOffset + (lastRecord + 1) * config::recordSize;
  return Bytes(bytes.begin(), end);
}

class UnpluggedDevice : public ::testing::Test {
 protected:
  UnpluggedDevice() {
    plugIn();
    if (!device.open()) return;
    line = device.line;

    texts.set(text::Category::text, session::textNumber::noAnswer, "T16");
    texts.makeCurrent();
    session.screen = &screen;
    session.linkRestartPending = false;
    session::openLink(1);
  }
  // A fresh device appears under the path, in one step.
  void plugIn() {
    pty = std::make_unique<Pty>();
    farEnd.attach(pty.get());
    backend.pumped = 0;
    device.pointAt(pty->slavePath);
  }
  // The device goes: its far end hangs up and its node disappears, so that
  // nothing can open the path until a device is plugged in again.
  void unplug() {
    farEnd.attach(nullptr);
    backend.pumped = 0;
    pty->hangUp();
    device.remove();
  }

  // Runs the program, as its main loop does, until `done` holds or the
  // patience runs out: it polls (which takes in received bytes and runs the
  // serial interrupt), handles waiting replies on the tick at once, and
  // counts an idle tick only while the line is quiet: nothing due at the
  // exchange, nothing on its way to the program, and nothing moved for a
  // moment.
  bool runUntil(const std::function<bool()>& done) {
    const auto until = Clock::now() + patience;
    auto lastMoved = Clock::now();
    while (!done()) {
      if (Clock::now() > until) return false;
      if (farEnd.service()) lastMoved = Clock::now();
      const std::uint64_t pumpedBefore = backend.pumped;
      (void)pc::kbhit();
      if (backend.pumped != pumpedBefore) lastMoved = Clock::now();
      const bool replies = std::any_of(session.slots.begin(), session.slots.end(),
                                       [](const session::ReplySlot& s) { return s.inUse; });
      const bool inFlight = farEnd.repliesDue() || farEnd.written > backend.pumped;
      if (replies || (!inFlight && Clock::now() - lastMoved >= quietTick)) {
        session::tickHandler();
        lastMoved = Clock::now();
      } else {
        drainWake();
        pollfd fds[2] = {{wake[0], POLLIN, 0}, {pty && pty->master >= 0 ? pty->master : -1, POLLIN, 0}};
        ::poll(fds, 2, 2);
      }
    }
    return true;
  }
  bool idle() const { return session.timeoutCounter == session::noTimeout && !session.statusShown; }
  int lastRecord() { return farEnd.exchange().lastRecordIndex(); }
  bool fetched() {
    return idle() &&
           transferredPart(image, lastRecord()) == transferredPart(farEnd.exchange().image(), lastRecord());
  }
  // A fetch ends with the whole configuration or with a message.
  bool fetchEnded() { return fetched() || !screen.messages.empty(); }
  void drainWake() { device.drainWake(); }

  std::unique_ptr<Pty> pty;
  FarEnd farEnd{Clock::now()};
  PumpingBackend backend;
  pc::Machine machine{backend};
  hosttest::LinkedDevice device{backend, machine, "ttyUSB0"};
  int* wake = device.wake;
  host::HostSerialLine* line = nullptr;

  settings::Settings settings;
  text::TextTable texts;
  config::ExchangeImage image;
  serial::Link link;
  session::Session session{image, link};
  MessageScreen screen;
};

TEST_F(UnpluggedDevice, TimeOutReportsItAndAFetchAfterPluggingInBringsTheConfiguration) {
  ASSERT_TRUE(line) << device.openError;

  // Plugged in: a fetch brings the whole configuration across the device.
  session::fetchConfiguration();
  ASSERT_TRUE(runUntil([&] { return fetchEnded(); })) << "the first fetch never ended";
  ASSERT_TRUE(screen.messages.empty()) << screen.messages.front();
  ASSERT_TRUE(fetched());
  const std::size_t heardBefore = farEnd.exchange().received().size();

  // Unplugged: the line notices, and a fetch asked for now meets silence.
  // The time-out repeats the command once on a re-opened link, finds the
  // device still away, and reports the silent exchange.
  unplug();
  ASSERT_TRUE(runUntil([&] { return line->lost(); })) << "the loss was never noticed";
  session::fetchConfiguration();
  ASSERT_TRUE(runUntil([&] { return !screen.messages.empty(); })) << "the time-out never reported";
  EXPECT_EQ(screen.messages, std::vector<std::string>{"T16"});
  EXPECT_TRUE(idle()) << "the fetch ended with the report";
  EXPECT_EQ(farEnd.exchange().received().size(), heardBefore) << "nothing reached the exchange";
  EXPECT_TRUE(line->lost());

  // The program runs on: the exchange changes meanwhile, the device comes
  // back under its path, and a fetch from the menu opens it again and brings
  // the configuration as it is now, without a restart.
  farEnd.exchange().image().bytes()[config::recordsOffset + 2 * config::recordSize + config::record::code] ^=
      0x5A;
  plugIn();
  screen.messages.clear();
  session::fetchConfiguration();
  ASSERT_TRUE(runUntil([&] { return fetchEnded(); })) << "the fetch after plugging in never ended";
  ASSERT_TRUE(screen.messages.empty()) << screen.messages.front();
  EXPECT_TRUE(fetched());
  EXPECT_FALSE(line->lost());
  EXPECT_FALSE(image.offline);
  EXPECT_EQ(farEnd.exchange().received().at(heardBefore), Bytes{session::command::configuration});
}

}  // namespace unplugSessionTest
}  // namespace
