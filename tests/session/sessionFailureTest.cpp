#include <gtest/gtest.h>

#include "config/imageLayout.h"
#include "pc/dos.h"
#include "pc/time.h"
#include "session/protocol.h"
#include "sessionRig.h"

namespace sessiontest {
namespace {

using session::noTimeout;

struct Span {
  pc::Micros first, last;
};

// When the program wrote the first and the last byte of each message.
std::vector<Span> messageTimes(const sim::SerialPeer& peer) {
  std::vector<Span> spans;
  const auto& sent = peer.sent();
  bool inMessage = false;
  for (std::size_t i = 0; i + 3 < sent.size(); i += 4) {
    if (!inMessage) spans.push_back({sent[i].at, 0});
    inMessage = (sent[i].byte & 0x80) == 0;
    spans.back().last = sent[i + 3].at;
  }
  return spans;
}

// A silent exchange: the command is repeated once after its time-out on a
// re-opened link, then the user hears of it.
TEST(SessionTimeoutTest, RepeatsOnceThenReportsTheSilentExchange) {
  struct Case {
    const char* name;
    std::function<void()> action;
    int code;
    int ticks;
    Log expected;
    std::size_t messagesPerAttempt = 1;
  };
  const Case cases[] = {
      {"fetch",
       session::fetchConfiguration,
       session::command::configuration,
       80,
       {"status T8", "pc 2", "close", "status T8", "pc 2", "close", "message T16", "enable cardVariant",
        "enable exchangeModel"}},
      {"counters",
       [] { session::sendCommand(session::command::counters); },
       session::command::counters,
       80,
       {"status T10", "pc 6", "close", "status T10", "pc 6", "close", "message T16", "enable cardVariant",
        "enable exchangeModel"}},
      {"records",
       [] { session::sendCommand(session::command::records); },
       session::command::records,
       400,
       // The records that came (none here) and the counters are shown all the same.
       {"status T11", "pc 8", "close", "status T11", "pc 8", "close", "message T16", "enable cardVariant",
        "enable exchangeModel", "enable lineCharge", "enable resetCounters", "enable chargeReport",
        "open charges", "refresh charges", "refresh configuration"}},
      {"record",
       [] { session::sendLineRecord(3); },
       session::command::lineRecord,
       40,
       {"status T305 24 T306", "pc 7:3 (18)", "close", "status T305 24 T306", "pc 7:3 (18)", "close",
        "message T16", "enable cardVariant", "enable exchangeModel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.exchange.ignore[c.code] = 2;
    rig.start();
    rig.act(c.action);
    rig.runToEnd();
    EXPECT_EQ(rig.log.entries, c.expected);
    const auto times = messageTimes(rig.peer);
    ASSERT_EQ(times.size(), 2 * c.messagesPerAttempt);
    // The repetition comes on the tick the time-out runs out, after the
    // link's opening has counted out one tick for its calibration.
    const double ticksBetween =
        double(times[c.messagesPerAttempt].first - times[c.messagesPerAttempt - 1].last) /
        double(pc::tickStart(1));
    EXPECT_GT(ticksBetween, c.ticks - 1);
    EXPECT_LT(ticksBetween, c.ticks + 3);
    EXPECT_FALSE(rig.session.retried);
    EXPECT_EQ(rig.session.timeoutCounter, noTimeout);
  }
}

// The repetition goes out on a re-opened link, which restarts the grouping
// of received bytes into packets: the records after line noise are
// understood. (The records request is the one command that does not re-open
// the link itself.)
TEST_F(SessionTest, RepetitionReopensTheLink) {
  std::copy(exchange.header.begin(), exchange.header.end(), image.header().bytes().begin());
  exchange.override[session::command::records] = {};
  start();
  act([] { session::sendCommand(session::command::records); });
  // Two bytes of noise leave the link in the middle of a packet.
  peer.send({0x55, 0x55});
  driver->advanceTicks(40);
  exchange.override.clear();
  runToEnd();
  const Log wire = log.wire();
  ASSERT_GE(wire.size(), 3u);
  EXPECT_EQ(wire[0], "pc 8");
  EXPECT_EQ(wire[1], "pc 8");
  EXPECT_EQ(wire[2], "ex 22:0 (22)");
  EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "open charges"), 1);
  EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "message T16"), 0);
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(hex(imageBytes(config::recordsOffset + n * config::recordSize, config::recordSize)),
              hex(Bytes(exchange.records[n].begin(), exchange.records[n].end())))
        << "record " << n;
  }
}

TEST_F(SessionTest, RecordSendGoesOnAfterOneRepetition) {
  auto header = image.header();
  header.setLineCount(8);
  header.setExchangeType(1);
  header.setVersionMajor(2);
  // The first sending of record 2 goes unanswered.
  int record2 = 0;
  exchange.silentOn = [&record2](const Bytes& m) { return m[0] == 7 && m[1] == 2 && record2++ == 0; };
  start();
  act(session::sendConfiguration);
  runToEnd();
  const Log expected = {"pc 9 (107)",  "pc 7:0 (22)", "ex 24:0",     "pc 7:1 (22)", "ex 24:1",
                        "pc 7:2 (22)", "pc 7:2 (22)", "ex 24:2",     "pc 7:3 (22)", "ex 24:3",
                        "pc 7:4 (22)", "ex 24:4",     "pc 7:5 (22)", "ex 24:5",     "pc 7:6 (22)",
                        "ex 24:6",     "pc 7:7 (22)", "ex 24:7",     "pc 12"};
  EXPECT_EQ(log.wire(), expected);
  EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "message T16"), 0);
}

// One repetition per fetch or send from the menu: a counters read from the
// charges menu after a fetch that needed its repetition has none left.
TEST_F(SessionTest, RepetitionUsedByAFetchIsGoneForALaterCountersRead) {
  exchange.ignore[session::command::configuration] = 1;
  start(true);
  runToEnd();
  ASSERT_EQ(std::count(log.entries.begin(), log.entries.end(), "open charges"), 1);
  log.entries.clear();
  exchange.ignore[session::command::counters] = 1;
  session.countersOnly = true;
  act([] { session::sendCommand(session::command::counters); });
  runToEnd();
  EXPECT_EQ(log.entries, (Log{"status T10", "pc 6", "close", "message T16", "enable cardVariant",
                              "enable exchangeModel"}));
}

TEST(SessionReplyTest, RefusalUnknownAndMonitorReplies) {
  struct Case {
    const char* name;
    Bytes reply;
    Log expected;
    bool stillRunning;
  };
  const Case cases[] = {
      {"refusal", {19, 0}, {"status T8", "pc 2", "ex 19:0", "close", "message T14"}, false},
      {"other 19", {19, 5}, {"status T8", "pc 2", "ex 19:5"}, true},
      {"unknown type", {99, 1, 2}, {"status T8", "pc 2", "ex 99 (3)", "message T15"}, true},
      {"monitor", {221, 1, 0, 0, 0, 0}, {"status T8", "pc 2", "ex 221 (6)"}, true},
      // A record nobody has room for.
      {"record 64", {22, 64, 1, 2, 3}, {"status T8", "pc 2", "ex 22:64 (5)"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.exchange.override[session::command::configuration] = {c.reply};
    const Bytes before = rig.imageBytes(0, config::imageSize);
    rig.start();
    rig.act(session::fetchConfiguration);
    rig.driver->advanceTicks(10);
    EXPECT_EQ(rig.log.entries, c.expected);
    EXPECT_EQ(rig.session.statusShown, c.stillRunning);
    EXPECT_EQ(rig.session.timeoutCounter != noTimeout, c.stillRunning);
    EXPECT_EQ(hex(rig.imageBytes(0, config::imageSize)), hex(before));
  }
}

// Ten replies wait at most; an eleventh arriving before the tick is lost.
TEST_F(SessionTest, ReplyWithNoFreeSlotIsLost) {
  start();
  // The program is busy for a while, as with a box the user reads.
  act([] { pc::delay(1000); });
  log.entries.clear();
  act([this] {
    for (int i = 0; i < 11; ++i) exchange.reply({99});
    pc::delay(500);
  });
  driver->advanceTicks(3);
  EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "message T15"), 10);
  // The slots are free again.
  log.entries.clear();
  exchange.reply({99});
  driver->advanceTicks(3);
  EXPECT_EQ(log.entries, (Log{"ex 99", "message T15"}));
}

TEST(SessionCurrentTest, FailsLoudlyWithoutASession) {
  EXPECT_FALSE(session::Session::hasCurrent());
  EXPECT_DEATH(session::Session::current(), "exchange session");
}

}  // namespace
}  // namespace sessiontest
