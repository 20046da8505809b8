/*
 * Follows a configuration fetch from the request through header, counters and records into the
 * image, and checks how it ends. The scripted exchange supplies known bytes, so the tests can
 * compare both the message log and the image contents with what was sent. They cover the fetch at
 * start, the record range and sizes for several exchange configurations, the question before
 * changes are replaced, and a header that arrives without a request. Image parts that must stay
 * untouched are recognised by their initial zeros.
 */
#include <gtest/gtest.h>

#include "config/imageLayout.h"
#include "session/protocol.h"
#include "sessionRig.h"

namespace sessiontest {
namespace {

using session::noTimeout;

// Cuts record n of the scripted exchange to its first count bytes, the part a reply carries in the
// format under test. The count must not exceed config::recordSize.
Bytes exchangeRecord(const ScriptedExchange& exchange, int n, std::size_t count) {
  return Bytes(exchange.records[n].begin(), exchange.records[n].begin() + static_cast<std::ptrdiff_t>(count));
}

// The console's start: the first tick opens the link and fetches the whole
// configuration, the information box holding the counters request back
// until the user has closed it.
TEST_F(SessionTest, FirstTickFetchesHeaderCountersAndRecords) {
  // Passing true leaves the pending link restart in place, so the first tick does the opening and
  // the fetch; no act() is needed.
  start(true);
  runToEnd();

  // The lengths include the type byte: 107 is 106 header bytes plus one, 129 is 128 counter bytes
  // plus one, and 22 is a record of 21 bytes plus one.
  const Log expected = {"status T8",
                        "pc 2",
                        "ex 23 (107)",
                        "close",
                        "applyModeRules",
                        "disable cardVariant",
                        "info",
                        "status T10",
                        "enable send",
                        "enable exchangeModel",
                        "refresh configuration",
                        "refresh charges",
                        "pc 6",
                        "ex 21 (129)",
                        "close",
                        "status T11",
                        "pc 8",
                        "ex 22:0 (22)",
                        "ex 22:1 (22)",
                        "ex 22:2 (22)",
                        "ex 22:3 (22)",
                        "ex 22:4 (22)",
                        "ex 22:5 (22)",
                        "ex 22:6 (22)",
                        "ex 22:7 (22)",
                        "close",
                        "enable lineCharge",
                        "enable resetCounters",
                        "enable chargeReport",
                        "open charges",
                        "refresh charges",
                        "refresh configuration"};
  EXPECT_EQ(log.entries, expected);
  EXPECT_EQ(hex({peer.sent()[0].byte, peer.sent()[1].byte, peer.sent()[2].byte, peer.sent()[3].byte}),
            "81 02 00 00");

  EXPECT_EQ(hex(imageBytes(0, config::headerSize)),
            hex(Bytes(exchange.header.begin(), exchange.header.end())));
  EXPECT_EQ(hex(imageBytes(config::countersOffset, 128)),
            hex(Bytes(exchange.counters.begin(), exchange.counters.end())));
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(hex(imageBytes(config::recordsOffset + n * config::recordSize, config::recordSize)),
              hex(exchangeRecord(exchange, n, config::recordSize)))
        << "record " << n;
  }
  // The default exchange has 8 lines, type 1 and no cards in the long format, so the fetch ends
  // with record 7 and the next place in the image keeps its zeros.
  EXPECT_EQ(hex(imageBytes(config::recordsOffset + 8 * config::recordSize, config::recordSize)),
            hex(Bytes(config::recordSize, 0)))
      << "record 8 was not awaited";
  EXPECT_FALSE(image.offline);
  EXPECT_FALSE(session.statusShown);
  EXPECT_EQ(session.timeoutCounter, noTimeout);
}

// Which records a fetch waits for and how many bytes of each it takes, on
// every kind of exchange, with and without the exchange's request to wait.
TEST(SessionFetchTest, TakesTheRecordsUpToTheLastExpectedOne) {
  // The last field is the number of the last record the fetch waits for. It depends on the format
  // too: 3 lines of type 1 without cards end at 7 in the long format but at 63 in the short one.
  struct Case {
    int lineCount, exchangeType, cardCount;
    bool longFormat;
    bool askToWait;
    int lastRecord;
  };
  const Case cases[] = {
      {8, 1, 0, true, false, 7},  {3, 1, 0, true, true, 7},    {16, 1, 0, false, false, 63},
      {0, 2, 4, false, true, 61}, {3, 1, 0, false, false, 63}, {24, 2, 2, false, false, 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lineCount << " lines, type " << c.exchangeType << ", " << c.cardCount
                                    << " cards" << (c.longFormat ? ", long" : "")
                                    << (c.askToWait ? ", asks to wait" : ""));
    SessionRig rig;
    // configure() chooses lastRecord itself, so the value set below has to come after it. In the
    // case ending at 61 the exchange then sends records 0 to 62; at 63 there is no further record
    // to add.
    rig.exchange.configure(c.lineCount, c.exchangeType, c.cardCount, c.longFormat);
    rig.exchange.askToWait = c.askToWait;
    // The exchange sends a record beyond the last one; the fetch has ended by then.
    rig.exchange.lastRecord = c.lastRecord < 63 ? c.lastRecord + 1 : 63;
    rig.start(true);
    rig.runToEnd();

    Log wire = rig.log.wire();
    const std::size_t headerBytes = c.longFormat ? config::headerSize : config::shortHeaderSize;
    const std::size_t recordBytes = c.longFormat ? config::recordSize : config::shortRecordFromExchange;
    Log expected = {"pc 2"};
    // An exchange that asks to wait answers the request with 18 and sends its header only after
    // the program's message 10.
    if (c.askToWait) {
      expected.push_back("ex 18");
      expected.push_back("pc 10");
    }
    for (std::string step : {"ex 23 (" + std::to_string(headerBytes + 1) + ")", std::string("pc 6"),
                             std::string("ex 21 (129)"), std::string("pc 8")}) {
      expected.push_back(step);
    }
    // The log notes what the exchange sends, not what the program takes, so the extra record is
    // expected here although it must not reach the image.
    for (int n = 0; n <= rig.exchange.lastRecord; ++n) {
      expected.push_back("ex 22:" + std::to_string(n) + " (" + std::to_string(recordBytes + 1) + ")");
    }
    EXPECT_EQ(wire, expected);

    EXPECT_EQ(hex(rig.imageBytes(0, headerBytes)),
              hex(Bytes(rig.exchange.header.begin(), rig.exchange.header.begin() + headerBytes)));
    // After a short header the rest of the header area must still be zero. In the long format this
    // range is empty and the comparison holds trivially.
    EXPECT_EQ(hex(rig.imageBytes(headerBytes, config::headerSize - headerBytes)),
              hex(Bytes(config::headerSize - headerBytes, 0)));
    // A record after the last expected one finds the fetch ended.
    for (int n = 0; n <= rig.exchange.lastRecord; ++n) {
      const Bytes expectedRecord =
          n <= c.lastRecord ? exchangeRecord(rig.exchange, n, recordBytes) : Bytes(recordBytes, 0);
      EXPECT_EQ(hex(rig.imageBytes(config::recordsOffset + n * config::recordSize, recordBytes)),
                hex(expectedRecord))
          << "record " << n;
    }
    // The end came with the last expected record, whatever followed it.
    const Log& entries = rig.log.entries;
    // The charges window opens when a fetch completes. A count of one shows that the surplus
    // record did not complete it a second time.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "open charges"), 1);
    EXPECT_FALSE(rig.session.statusShown);
  }
}

// Unsaved changes make the fetch ask first, and a refusal sends nothing. Without changes there is
// no question, so the answer in the first case plays no part.
TEST(SessionFetchTest, AsksBeforeReplacingChanges) {
  struct Case {
    bool modified;
    bool answer;
    Log expected;
  };
  const Case cases[] = {
      {false, false, {"status T8", "pc 2"}},
      {true, false, {"confirm T235"}},
      {true, true, {"confirm T235", "status T8", "pc 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "modified " << c.modified << ", answer " << c.answer);
    SessionRig rig;
    rig.start();
    rig.image.modified = c.modified;
    rig.screen.confirmAnswer = c.answer;
    // The exchange stays silent for the one request, so the log stops at "pc 2". The 100 ms below
    // are too short for the fetch to time out and repeat.
    rig.exchange.ignore[session::command::configuration] = 1;
    // Set beforehand so that the check below can tell a fetch that clears the flag from one that
    // leaves it alone.
    rig.session.retried = true;
    rig.act(session::fetchConfiguration);
    rig.driver->advanceMs(100);
    EXPECT_EQ(rig.log.entries, c.expected);
    // More than one expected entry means that the fetch went ahead; a refused fetch has only the
    // question in its log, and the flag is not checked.
    if (c.expected.size() > 1) {
      EXPECT_FALSE(rig.session.retried) << "a fetch from the menu may repeat once";
    }
  }
}

// A header nobody asked for changes no header byte, but it tells that an
// exchange is there.
TEST_F(SessionTest, UnaskedHeaderOnlyMarksTheExchangeOnline) {
  exchange.configure(16, 2, 1, false);
  start();
  // Sends the whole header array even though the short format is configured, hence 107 bytes in
  // the log. No command has gone out, so no fetch is waiting for it.
  exchange.reply(messageOf(session::reply::header, exchange.header));
  runToEnd();
  EXPECT_EQ(log.entries, (Log{"ex 23 (107)", "enable send", "disable exchangeModel"}));
  EXPECT_EQ(hex(imageBytes(0, config::headerSize)), hex(Bytes(config::headerSize, 0)));
  EXPECT_FALSE(image.offline);
}

}  // namespace
}  // namespace sessiontest
