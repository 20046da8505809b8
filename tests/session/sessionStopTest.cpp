#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "config/imageLayout.h"
#include "link/linkPacket.h"
#include "session/protocol.h"
#include "sessionRig.h"

// Requests to stop (Ctrl+C, a termination signal) while the session talks:
// the message on the line ends whole at the first and at the second request,
// at its next packet boundary only at the third, and no new message begins.

namespace sessiontest {
namespace {

namespace command = session::command;

// An 8-line exchange whose send covers records 0 to 7.
void smallExchangeImage(config::ExchangeImage& image) {
  const auto header = image.header();
  header.setLineCount(8);
  header.setExchangeType(1);
  header.setVersionMajor(2);
}

// What a send that stopped leaves: the messages the exchange took, what the
// session says of the header and the acknowledgements, and that the changes
// are still marked as not with the exchange.
TEST(SessionStopTest, SendStartsNoNewMessageAfterAStop) {
  struct Case {
    const char* name;
    int code;   // the message in whose first packet the stop comes
    int index;  // its record (for command 7)
    int requests;
    Log wire;
    bool headerSent;
    int lastAcknowledged;
    // What the link says on standard error: at the second request the time
    // left of the message on the line (from its second packet on), at the
    // third that it cut the message.
    const char* said;
  };
  const Log toRecord1 = {"pc 9 (107)", "pc 7:0 (22)", "ex 24:0", "pc 7:1 (22)", "ex 24:1"};
  Log toRecord2 = toRecord1;
  toRecord2.insert(toRecord2.end(), {"pc 7:2 (22)", "ex 24:2"});
  const Case cases[] = {
      {"header, one request", command::header, 0, 1, {"pc 9 (107)"}, true, -1, ""},
      {"header, two requests",
       command::header,
       0,
       2,
       {"pc 9 (107)"},
       true,
       -1,
       "the message on the line ends in about 6 s, then the program stops; a third signal cuts it\n"},
      {"header, three requests", command::header, 0, 3, {}, false, -1, "cut at a packet boundary"},
      {"record 2, one request", command::lineRecord, 2, 1, toRecord2, true, 2, ""},
      {"record 2, two requests", command::lineRecord, 2, 2, toRecord2, true, 2, "ends in about 2 s"},
      {"record 2, three requests", command::lineRecord, 2, 3, toRecord1, true, 1, "cut at a packet boundary"},
      // The last acknowledgement is not answered with the end of the send.
      {"record 7, one request",
       command::lineRecord,
       7,
       1,
       {"pc 9 (107)", "pc 7:0 (22)", "ex 24:0", "pc 7:1 (22)", "ex 24:1", "pc 7:2 (22)", "ex 24:2",
        "pc 7:3 (22)", "ex 24:3", "pc 7:4 (22)", "ex 24:4", "pc 7:5 (22)", "ex 24:5", "pc 7:6 (22)",
        "ex 24:6", "pc 7:7 (22)", "ex 24:7"},
       true,
       7,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    smallExchangeImage(rig.image);
    rig.image.modified = true;
    // What an earlier send left, which this one forgets.
    rig.session.headerSent = !c.headerSent;
    rig.session.lastAcknowledged = 5;
    bool stopped = false;
    rig.exchange.duringMessage = [&rig, &c, &stopped](const Bytes& m) {
      if (stopped || m[0] != c.code || (c.code == command::lineRecord && m[1] != c.index)) return;
      stopped = true;
      for (int i = 0; i < c.requests; ++i) rig.tm.requestStop();
    };
    rig.start();
    rig.act(session::sendConfiguration);
    // Long past the time-out of the last record sent.
    rig.driver->advanceMs(20000);

    EXPECT_TRUE(stopped);
    EXPECT_EQ(rig.log.wire(), c.wire);
    EXPECT_EQ(rig.peer.sent().size() % serial::LinkPacket::size, 0u) << "a packet was cut";
    EXPECT_EQ(rig.link.messageUnfinished, c.requests >= serial::cutRequests);
    const std::string err = rig.tm.stderrText();
    if (*c.said) {
      EXPECT_NE(err.find(c.said), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "");
    }
    EXPECT_EQ(rig.session.headerSent, c.headerSent);
    EXPECT_EQ(rig.session.lastAcknowledged, c.lastAcknowledged);
    EXPECT_TRUE(rig.image.modified);
    // The time-out ends the send without a repetition and without a word.
    EXPECT_EQ(std::count(rig.log.entries.begin(), rig.log.entries.end(), "message T16"), 0);
    EXPECT_FALSE(rig.session.statusShown);
    EXPECT_EQ(rig.session.timeoutCounter, session::noTimeout);
  }
}

// A stop during a fetch: what is on its way is still taken, but nothing more
// is asked for, not even the repetition of the records request.
TEST(SessionStopTest, FetchAsksForNothingMoreAfterAStop) {
  struct Case {
    const char* name;
    int code;  // the command whose arrival brings the stop
    // Record 3 does not come, and the header request needed the one
    // repetition, so that the records' time-out is the final one.
    bool recordLost;
    Log wire;
    std::vector<int> missing;
  };
  const Log stream = {"pc 2",         "ex 23 (107)",  "pc 6",         "ex 21 (129)",  "pc 8",
                      "ex 22:0 (22)", "ex 22:1 (22)", "ex 22:2 (22)", "ex 22:3 (22)", "ex 22:4 (22)",
                      "ex 22:5 (22)", "ex 22:6 (22)", "ex 22:7 (22)"};
  Log streamWithoutThree = stream;
  streamWithoutThree.erase(std::find(streamWithoutThree.begin(), streamWithoutThree.end(), "ex 22:3 (22)"));
  streamWithoutThree.insert(streamWithoutThree.begin(), "pc 2");
  const Case cases[] = {
      {"header request", command::configuration, false, {"pc 2", "ex 23 (107)"}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"records request", command::records, false, stream, {}},
      {"records request, record 3 lost", command::records, true, streamWithoutThree, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    if (c.recordLost) rig.exchange.ignore[command::configuration] = 1;
    rig.exchange.silentOn = [&rig, &c](const Bytes& m) {
      if (m[0] == c.code) rig.tm.requestStop();
      if (m[0] != command::records || !c.recordLost) return false;
      for (int n : {0, 1, 2, 4, 5, 6, 7}) rig.exchange.reply(rig.exchange.recordReply(n));
      return true;
    };
    rig.start();
    rig.act(session::fetchConfiguration);
    // Long past the records' time-out.
    rig.driver->advanceMs(30000);

    EXPECT_EQ(rig.log.wire(), c.wire);
    EXPECT_EQ(session::missingRecords(rig.session), c.missing);
    EXPECT_EQ(std::count(rig.log.entries.begin(), rig.log.entries.end(), "message T16"), 0);
    EXPECT_EQ(std::count(rig.log.entries.begin(), rig.log.entries.end(), "open charges"), c.missing.empty());
    EXPECT_FALSE(rig.session.statusShown);
  }
}

}  // namespace
}  // namespace sessiontest
