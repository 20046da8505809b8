#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/imageLayout.h"
#include "exchange/exchangeFault.h"
#include "session/protocol.h"
#include "sessionRig.h"
#include "support/exchangeLine.h"

// The record stream of a fetch as the exchange really sends it: late, twice,
// out of order or with gaps; and what a fetch that stays incomplete leaves.

namespace sessiontest {
namespace {

namespace command = session::command;
namespace reply = session::reply;

// What the image holds where nothing arrived.
constexpr std::uint8_t untouched = 0xEE;

Bytes countersReply(const ScriptedExchange& exchange) {
  return messageOf(reply::counters, exchange.counters);
}

std::vector<Bytes> streamOf(const ScriptedExchange& exchange, const std::vector<int>& indexes) {
  std::vector<Bytes> replies;
  for (int n : indexes) replies.push_back(exchange.recordReply(n));
  return replies;
}

std::vector<int> allBut(std::vector<int> left) {
  std::vector<int> indexes;
  for (int n = 0; n < 8; ++n) {
    if (std::find(left.begin(), left.end(), n) == left.end()) indexes.push_back(n);
  }
  return indexes;
}

void fillRecords(config::ExchangeImage& image) {
  auto bytes = image.bytes();
  std::fill(bytes.begin() + config::recordsOffset, bytes.begin() + config::countersOffset, untouched);
}

Bytes imageRecord(const SessionRig& rig, int n) {
  return rig.imageBytes(config::recordsOffset + n * config::recordSize, config::recordSize);
}

Bytes exchangeRecord(const SessionRig& rig, int n) {
  return Bytes(rig.exchange.records[n].begin(), rig.exchange.records[n].end());
}

long count(const Log& log, const std::string& entry) { return std::count(log.begin(), log.end(), entry); }

// The screen's part of the end of a fetch whose stream stayed incomplete.
const Log incompleteEnd = {"message T16",       "enable cardVariant",   "enable exchangeModel",
                           "enable lineCharge", "enable resetCounters", "enable chargeReport",
                           "open charges",      "refresh charges",      "refresh configuration"};

bool endsWith(const Log& log, const Log& tail) {
  return log.size() >= tail.size() && std::equal(tail.begin(), tail.end(), log.end() - tail.size());
}

// The exchange answers the n-th command 8 with streams[n], `lateMs` late.
struct Stream {
  std::vector<int> records;
  unsigned lateMs = 0;
};

void scriptStreams(SessionRig& rig, std::vector<Stream> streams) {
  auto requests = std::make_shared<std::size_t>(0);
  rig.exchange.silentOn = [&rig, streams, requests](const Bytes& message) {
    if (message[0] != command::records) return false;
    const std::size_t n = (*requests)++;
    if (n >= streams.size()) return true;
    for (const Bytes& r : streamOf(rig.exchange, streams[n].records)) {
      if (streams[n].lateMs) {
        rig.exchange.replyIn(streams[n].lateMs, r);
      } else {
        rig.exchange.reply(r);
      }
    }
    return true;
  };
}

// Every awaited record once at least, in any order and from any of the
// streams, ends the fetch; one that a stream lacks is brought by the
// repetition's stream.
TEST(SessionStreamTest, FetchEndsOnceEveryRecordHasArrived) {
  struct Case {
    const char* name;
    std::vector<Stream> streams;
    long requests;  // how many commands 8 went out
  };
  const Case cases[] = {
      {"backwards", {{{7, 6, 5, 4, 3, 2, 1, 0}}}, 1},
      {"with repeats", {{{0, 1, 1, 2, 0, 3, 4, 5, 5, 6, 7, 7}}}, 1},
      {"record 3 lost once", {{allBut({3})}, {{0, 1, 2, 3, 4, 5, 6, 7}}}, 2},
      {"the repetition brings only the lost ones", {{allBut({0, 7})}, {{7, 0}}}, 2},
      // The first stream comes after the time-out has repeated the request.
      {"a late stream beside the repeated one",
       {{{0, 1, 2, 3, 4, 5, 6, 7}, 23000}, {{0, 1, 2, 3, 4, 5, 6, 7}}},
       2},
      {"a late stream completes the repeated one", {{{0, 1, 2, 3, 4, 5, 6, 7}, 23000}, {{0, 1, 2}}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    fillRecords(rig.image);
    scriptStreams(rig, c.streams);
    rig.start(true);
    rig.runToEnd();
    rig.driver->advanceMs(30000);  // Whatever still comes finds the fetch ended.

    const Log& entries = rig.log.entries;
    EXPECT_EQ(count(entries, "pc 8"), c.requests);
    EXPECT_EQ(count(entries, "open charges"), 1);
    EXPECT_EQ(count(entries, "message T16"), 0);
    EXPECT_FALSE(rig.session.statusShown);
    EXPECT_FALSE(rig.session.recordsAwaited);
    EXPECT_EQ(session::arrivedRecordCount(rig.session), 8);
    EXPECT_TRUE(session::missingRecords(rig.session).empty());
    for (int n = 0; n < 8; ++n)
      EXPECT_EQ(hex(imageRecord(rig, n)), hex(exchangeRecord(rig, n))) << "record " << n;
    EXPECT_EQ(hex(imageRecord(rig, 8)), hex(Bytes(config::recordSize, untouched)));
  }
}

// Records still missing when the repeated request has timed out too: the
// user is told, and sees the counters and the records that came; the
// others stay as they were and are named.
TEST(SessionStreamTest, RecordsMissingAfterTheRepetitionAreNamed) {
  struct Case {
    std::vector<int> missing;
  };
  const Case cases[] = {{{3}}, {{0, 7}}, {{0, 1, 2, 3, 4, 5, 6, 7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.missing.size() << " missing from " << c.missing.front());
    SessionRig rig;
    fillRecords(rig.image);
    scriptStreams(rig, {{allBut(c.missing)}, {allBut(c.missing)}});
    rig.start(true);
    rig.runToEnd();

    const Log& entries = rig.log.entries;
    EXPECT_EQ(count(entries, "pc 8"), 2);
    EXPECT_TRUE(endsWith(entries, incompleteEnd)) << testing::PrintToString(entries);
    EXPECT_EQ(count(entries, "open charges"), 1);
    EXPECT_EQ(session::missingRecords(rig.session), c.missing);
    EXPECT_EQ(session::arrivedRecordCount(rig.session), 8 - static_cast<int>(c.missing.size()));
    EXPECT_FALSE(rig.session.recordsAwaited);
    EXPECT_EQ(hex(rig.imageBytes(config::countersOffset, 128)),
              hex(Bytes(rig.exchange.counters.begin(), rig.exchange.counters.end())));
    for (int n = 0; n < 8; ++n) {
      const bool missing = std::count(c.missing.begin(), c.missing.end(), n) > 0;
      EXPECT_EQ(hex(imageRecord(rig, n)),
                hex(missing ? Bytes(config::recordSize, untouched) : exchangeRecord(rig, n)))
          << "record " << n;
    }
  }
}

// The first counters request is answered after its time-out, so that both it
// and the repeated one bring counters: the fetch asks for the records once
// and ends as soon as they are all there, wherever the late reply falls.
TEST(SessionStreamTest, LateCountersReplyLeavesTheFetchRunning) {
  struct Case {
    const char* name;
    // The answer to the repeated request, and the stream, with the late
    // reply (a counters reply) where it falls.
    std::function<std::vector<Bytes>(const ScriptedExchange&)> counters, records;
  };
  const auto lateBeforeRepeated = [](const ScriptedExchange& ex) {
    return std::vector<Bytes>{countersReply(ex), countersReply(ex)};
  };
  const auto repeatedOnly = [](const ScriptedExchange& ex) { return std::vector<Bytes>{countersReply(ex)}; };
  const auto stream = [](const ScriptedExchange& ex) { return streamOf(ex, {0, 1, 2, 3, 4, 5, 6, 7}); };
  const auto lateInStream = [](const ScriptedExchange& ex) {
    std::vector<Bytes> r = streamOf(ex, {0, 1, 2, 3});
    r.push_back(countersReply(ex));
    for (const Bytes& b : streamOf(ex, {4, 5, 6, 7})) r.push_back(b);
    return r;
  };
  const auto lateAfterStream = [](const ScriptedExchange& ex) {
    std::vector<Bytes> r = streamOf(ex, {0, 1, 2, 3, 4, 5, 6, 7});
    r.push_back(countersReply(ex));
    return r;
  };
  const Case cases[] = {
      {"before the repeated one's answer", lateBeforeRepeated, stream},
      {"inside the record stream", repeatedOnly, lateInStream},
      {"after the record stream", repeatedOnly, lateAfterStream},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.exchange.ignore[command::counters] = 1;
    rig.exchange.override[command::counters] = c.counters(rig.exchange);
    rig.exchange.override[command::records] = c.records(rig.exchange);
    rig.start(true);
    rig.runToEnd();

    const Log& entries = rig.log.entries;
    EXPECT_EQ(count(entries, "pc 6"), 2);
    EXPECT_EQ(count(entries, "pc 8"), 1);
    EXPECT_EQ(count(entries, "open charges"), 1);
    EXPECT_EQ(count(entries, "message T16"), 0);
    EXPECT_TRUE(
        endsWith(entries, {"close", "enable lineCharge", "enable resetCounters", "enable chargeReport",
                           "open charges", "refresh charges", "refresh configuration"}))
        << testing::PrintToString(entries);
    EXPECT_TRUE(session::missingRecords(rig.session).empty());
    EXPECT_EQ(hex(rig.imageBytes(config::countersOffset, 128)),
              hex(Bytes(rig.exchange.counters.begin(), rig.exchange.counters.end())));
  }
}

// The field's case, against the simulated exchange on a 16-line model
// (64 records, about two seconds of stream): its first counters reply
// comes six seconds late, in the middle of the record stream that the
// answer to the repeated request started. The fetch ends with that stream,
// long before the stream's own time-out.
TEST_F(SessionTest, SixSecondsLateCountersReplyFetchesTheWholeImage) {
  exchange::ExchangeOptions options;
  options.model = 2;  // 16 lines
  options.faults.push_back({exchange::FaultKind::delay, command::counters, 1, 6000});
  support::ExchangeLine line{tm, 1, options};
  const int last = line.exchange().lastRecordIndex();
  ASSERT_EQ(last, 63);
  start(true);
  driver->runUntil([&] { return session.lastCommand == command::counters; }, "the counters request");
  const sim::Micros lateReply = tm.now() + sim::Micros{6000} * 1000;
  driver->runUntil([&] { return session::arrivedRecordCount(session) > 0; }, "the record stream");
  const sim::Micros streamStart = tm.now();
  driver->runUntil([&] { return count(log.entries, "open charges") > 0; }, "the end of the fetch");
  EXPECT_LT(streamStart, lateReply);
  EXPECT_GT(tm.now(), lateReply);
  driver->advanceMs(5000);

  EXPECT_EQ(count(log.entries, "message T16"), 0);
  const std::vector<Bytes> requests = {
      {command::configuration}, {command::counters}, {command::counters}, {command::records}};
  EXPECT_EQ(line.exchange().received(), requests);
  // What a short-format exchange sends of its header and of each record.
  const auto ours = image.bytes(), theirs = line.exchange().image().bytes();
  EXPECT_TRUE(std::equal(ours.begin(), ours.begin() + config::shortHeaderSize, theirs.begin()));
  for (int n = 0; n <= last; ++n) {
    const auto at = static_cast<std::ptrdiff_t>(config::recordsOffset + n * config::recordSize);
    EXPECT_TRUE(std::equal(ours.begin() + at, ours.begin() + at + config::shortRecordFromExchange,
                           theirs.begin() + at))
        << "record " << n;
  }
  EXPECT_TRUE(session::missingRecords(session).empty());
}

// A record reply that comes while another operation shows its status box
// never lands in the image.
TEST(SessionStreamTest, StrayRecordLandsOnlyInAFetchStream) {
  struct Case {
    const char* name;
    int code;  // the command the exchange answers with a stray record first
    std::function<void()> action;
  };
  const Case cases[] = {
      {"the fetch's header", command::configuration, session::fetchConfiguration},
      {"a counters read", command::counters,
       [] {
         session::Session::current().countersOnly = true;
         session::sendCommand(command::counters);
       }},
      {"a counters write", command::countersFollowed, [] { session::sendCommand(command::writeCounters); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    // The image of the exchange that sends the record, so that its length is right.
    std::copy(rig.exchange.header.begin(), rig.exchange.header.end(), rig.image.header().bytes().begin());
    fillRecords(rig.image);
    // Only the first operation's answer brings the stray record.
    rig.exchange.silentOn = [&rig, c](const Bytes& m) {
      if (m[0] == c.code) rig.exchange.reply(rig.exchange.recordReply(3));
      return false;
    };
    rig.exchange.override[command::records] = {};
    rig.start();
    rig.act(c.action);
    rig.driver->advanceMs(3000);
    EXPECT_EQ(hex(imageRecord(rig, 3)), hex(Bytes(config::recordSize, untouched)));
  }
}

// A counters read from the charges menu that went unanswered, or that a
// fetch took over, leaves the next fetch whole: its counters reply asks for
// the records.
TEST(SessionStreamTest, CountersOnlyEndsWithItsRead) {
  struct Case {
    const char* name;
    int unanswered;  // counters requests the exchange leaves unanswered
    bool fetchAtOnce;
  };
  const Case cases[] = {{"read failed", 2, false}, {"fetch took over", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.exchange.ignore[command::counters] = c.unanswered;
    rig.start();
    rig.act([] {
      session::Session::current().countersOnly = true;
      session::sendCommand(command::counters);
    });
    if (!c.fetchAtOnce) {
      rig.runToEnd();
      EXPECT_EQ(count(rig.log.entries, "message T16"), 1);
      EXPECT_FALSE(rig.session.countersOnly);
    }
    rig.driver->advanceMs(100);
    rig.log.entries.clear();
    rig.act(session::fetchConfiguration);
    rig.runToEnd();
    const Log expected = {"pc 2",         "ex 23 (107)",  "pc 6",         "ex 21 (129)",  "pc 8",
                          "ex 22:0 (22)", "ex 22:1 (22)", "ex 22:2 (22)", "ex 22:3 (22)", "ex 22:4 (22)",
                          "ex 22:5 (22)", "ex 22:6 (22)", "ex 22:7 (22)"};
    EXPECT_EQ(rig.log.wire(), expected);
    EXPECT_EQ(count(rig.log.entries, "open charges"), 1);
  }
}

}  // namespace
}  // namespace sessiontest
