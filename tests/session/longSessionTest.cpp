#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "config/exchangeImage.h"
#include "config/imageLayout.h"
#include "link/link.h"
#include "pc/dos.h"
#include "session/protocol.h"
#include "session/session.h"
#include "settings/settings.h"
#include "sim/driver.h"
#include "sim/testMachine.h"
#include "support/exchangeLine.h"
#include "support/quietScreen.h"
#include "text/textTable.h"

// A long working session: the program fetches the configuration, changes a
// line record and sends it back, a thousand times over, against the
// simulated exchange. Nothing the conversation allocates may pile up from
// one cycle to the next.

// Under AddressSanitizer the allocator is the sanitizer's, and its counts say
// nothing about the program's heap; the cycles still run there, fewer of
// them, for the sanitizers to watch every path a cycle takes (a cycle costs
// a hundred times more there, mostly in the link's calibration at each
// opening).
#if defined(__SANITIZE_ADDRESS__)
#define PBXCON_HEAP_COUNTED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PBXCON_HEAP_COUNTED 0
#endif
#endif
#ifndef PBXCON_HEAP_COUNTED
#define PBXCON_HEAP_COUNTED 1
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int cycles = PBXCON_HEAP_COUNTED ? 1000 : 100;
// What the heap may have grown by after all cycles: room for the allocator's
// own bookkeeping (it counts the chunks it keeps cached for reuse as in use),
// far below one lost allocation per cycle.
constexpr std::size_t heapSlack = 16 * 1024;
// The byte the cycles change: the first code byte of line record 3.
constexpr std::size_t changedByte = config::recordsOffset + 3 * config::recordSize + config::record::code;

// The header and the records up to `lastRecord`: what a fetch brings and a
// send carries.
Bytes transferredPart(const config::ExchangeImage& image, int lastRecord) {
  const auto bytes = image.bytes();
  const auto end = bytes.begin() + config::recordsOffset + (lastRecord + 1) * config::recordSize;
  return Bytes(bytes.begin(), end);
}

// The session on a test machine against the simulated exchange on COM1 (its
// delivered model, an 8-line exchange whose fetch and send cover eight
// records), run by a program that calls the tick handler on every timer tick
// and runs the test's actions when a key comes, as a menu entry would.
class LongSession {
 public:
  LongSession() {
    texts.makeCurrent();
    session.screen = &screen;
    session.linkRestartPending = false;
    session::openLink(1);
    driver = std::make_unique<sim::Driver>(tm, [this] { programLoop(); });
    driver->start();
  }
  ~LongSession() { driver.reset(); }

  void act(std::function<void()> action) {
    pending = std::move(action);
    driver->key(' ');
  }
  bool idle() const { return session.timeoutCounter == session::noTimeout && !session.statusShown; }
  int lastRecord() { return line.exchange().lastRecordIndex(); }

  // One fetch, one changed byte, one send; the exchange's received messages
  // and the line's record of sent bytes are let go as a long run does.
  void cycle(int n) {
    act(session::fetchConfiguration);
    driver->runUntil(
        [&] {
          return idle() &&
                 transferredPart(image, lastRecord()) == transferredPart(exchangeImage(), lastRecord());
        },
        "the whole configuration");

    image.bytes()[changedByte] = static_cast<std::uint8_t>(n);
    image.modified = true;
    act(session::sendConfiguration);
    driver->runUntil([&] { return !image.modified && idle(); }, "the last acknowledgement");
    // The end of the send crosses the line.
    driver->runUntil(
        [&] {
          const auto& received = line.exchange().received();
          return !received.empty() && received.back() == Bytes{session::command::endOfRecords};
        },
        "the end of the send");
    line.exchange().forgetReceived();
    line.peer().takeSent();
  }

  const config::ExchangeImage& exchangeImage() { return line.exchange().image(); }

  sim::TestMachine tm;
  support::ExchangeLine line{tm, 1};
  settings::Settings settings;
  text::TextTable texts;
  config::ExchangeImage image;
  serial::Link link;
  session::Session session{image, link};
  support::QuietScreen screen;
  std::unique_ptr<sim::Driver> driver;

 private:
  void programLoop() {
    std::uint32_t lastTick = pc::biosTicks();
    for (;;) {
      if (pc::kbhit()) {
        pc::getch();
        if (pending) {
          auto action = std::move(pending);
          pending = nullptr;
          action();
        }
      }
      const std::uint32_t now = pc::biosTicks();
      if (now != lastTick) {
        lastTick = now;
        session::tickHandler();
      }
    }
  }

  std::function<void()> pending;
};

// The heap in use (the allocator's chunks and the blocks it maps on its own
// for large requests), less what the test machine's line keeps of every byte
// the program sent: that record belongs to the test, and it grows by design.
std::size_t heapInUse(LongSession& s) {
  const struct mallinfo2 heap = mallinfo2();
  const std::size_t lineRecord = s.line.peer().sent().capacity() * sizeof(sim::SerialPeer::TimedByte);
  return heap.uordblks + heap.hblkhd - lineRecord;
}

TEST(LongSession, FetchAndSendCyclesLeaveTheHeapAsItWas) {
  LongSession s;
  // The warm-up lets every container reach the size it keeps.
  s.cycle(0);
  s.cycle(1);
  const std::size_t before = heapInUse(s);

  for (int n = 2; n < cycles + 2; ++n) {
    s.cycle(n);
    ASSERT_EQ(s.exchangeImage().bytes()[changedByte], static_cast<std::uint8_t>(n))
        << "cycle " << n << ": the exchange did not get the changed record";
    ASSERT_FALSE(s.image.offline);
  }

  const std::size_t after = heapInUse(s);
  EXPECT_EQ(s.image.header().bytes()[config::header::lineCount], 8);
#if PBXCON_HEAP_COUNTED
  EXPECT_LE(after, before + heapSlack)
      << "the heap grew from " << before << " to " << after << " bytes over " << cycles << " cycles";
#else
  static_cast<void>(before);
  static_cast<void>(after);
  GTEST_LOG_(INFO) << "the heap is not counted under AddressSanitizer";
#endif
}

}  // namespace
