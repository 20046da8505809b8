/*
 * Runs single session commands against the rig's scripted exchange: a counters write, a counters
 * read and a reset, and also checks the line requests a tick hands to the screen. The tests start
 * the rig, then queue a command with act() or set state for the tick handler. Messages and screen
 * calls share one log, so comparing it also checks their order.
 */
#include <gtest/gtest.h>

#include "config/imageLayout.h"
#include "session/protocol.h"
#include "sessionRig.h"

namespace sessiontest {
namespace {

TEST_F(SessionTest, CountersWriteSendsTheCountersThenCommandOne) {
  for (int i = 0; i < config::lineCount; ++i)
    image.setChargeCounter(i, static_cast<std::uint16_t>(0x1234 + i));
  start();
  act([] { session::sendCommand(session::command::writeCounters); });
  runToEnd();
  // Code 5 carries its type byte and 128 counter bytes and gets no reply from the scripted
  // exchange; code 1 is answered with 17.
  EXPECT_EQ(log.entries, (Log{"status T9", "pc 5 (129)", "pc 1", "ex 17", "close"}));
  ASSERT_EQ(exchange.received.size(), 2u);
  EXPECT_EQ(hex(exchange.received[0]),
            hex(messageOf(session::command::writeCounters, imageBytes(config::countersOffset, 128))));
  // Counters travel low byte first: counter 0 is 0x1234, so 0x34 precedes 0x12. Counter 63 is
  // 0x1273 and ends the message with its high byte, 0x12.
  EXPECT_EQ(exchange.received[0][1], 0x34);
  EXPECT_EQ(exchange.received[0][2], 0x12);
  EXPECT_EQ(exchange.received[0][128], 0x12);
}

// The charges menu's counters read redraws the charges window instead of
// going on to the records.
TEST_F(SessionTest, CountersReadOnlyRedrawsTheChargesWindow) {
  start();
  session.countersOnly = true;
  act([] { session::sendCommand(session::command::counters); });
  runToEnd();
  EXPECT_EQ(log.entries, (Log{"status T10", "pc 6", "ex 21 (129)", "close", "refresh charges"}));
  EXPECT_EQ(hex(imageBytes(config::countersOffset, 128)),
            hex(Bytes(exchange.counters.begin(), exchange.counters.end())));
  EXPECT_FALSE(session.countersOnly);
}

TEST_F(SessionTest, ResetAwaitsNothing) {
  start();
  act([] { session::sendCommand(session::command::reset); });
  EXPECT_EQ(session.timeoutCounter, session::noTimeout);
  driver->advanceMs(10000);
  EXPECT_EQ(log.entries, (Log{"pc 11"}));
  // A one-byte message still fills a four-byte packet, here code 11 (0B) followed by two zeros.
  EXPECT_EQ(hex(peer.takeSent()), "81 0B 00 00");
}

// Requests the line grid windows leave for the tick reach the screen once.
TEST_F(SessionTest, TickPassesOnLineRequests) {
  start();
  screen.pendingLineDialog = 5;
  screen.pendingChargeLine = 30;
  driver->advanceTicks(3);
  EXPECT_EQ(log.entries, (Log{"lineDialog 5", "lineCharge 30"}));
  EXPECT_EQ(screen.pendingLineDialog, -1);
  EXPECT_EQ(screen.pendingChargeLine, -1);
}

}  // namespace
}  // namespace sessiontest
