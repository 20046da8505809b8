/*
 * Drives the simulated exchange with framed commands at chosen times and compares its queued
 * answers, each a due time with wire bytes, and the image it holds afterwards. No real clock is
 * involved: the time passed with a command, or to advanceTo, moves the charge counters and sets
 * when answers fall due, normally 20 ms after the command. The tests go from plain fetches and
 * writes through reset, counting and broken framing to faults, which replace, damage, delay or
 * suppress answers. Expected bytes come from the image views and from the test's own framing, not
 * from the exchange's.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <ostream>

#include "exchange/simulatedExchange.h"
#include "exchangeTestTools.h"
#include "support/consoleImageExchange.h"

namespace exchange {
// Shown by the checks below when an output differs.
inline std::ostream& operator<<(std::ostream& out, const SimulatedExchange::Output& o) {
  // The operator stands in the namespace of Output because GoogleTest finds it by
  // argument-dependent lookup; in the test namespace it would not be found that way.
  return out << "{due " << o.due << ": " << exchangetest::hex(o.bytes) << "}";
}
}  // namespace exchange

namespace exchangetest {
namespace {

using exchange::ExchangeOptions;
using exchange::Fault;
using exchange::FaultKind;
// The exchange under test, its bytes read through the console's views.
using SimulatedExchange = support::ConsoleImageExchange;
using exchange::SoftwareVersion;

// Copies the first bytes of the header, so the result stays as a snapshot when later commands
// change the image. The size must not exceed the header view; the tests use 106 for the long
// format and 93 for the short one.
Bytes headerBytes(const SimulatedExchange& x, std::size_t size) {
  const auto h = x.image().header().bytes();
  return Bytes(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(size));
}

// Works like headerBytes for one record: 21 bytes is the long form, 18 the short form the exchange
// sends, and 17 the short form the console writes. Byte 0 is the record's index.
Bytes recordBytes(const SimulatedExchange& x, int index, std::size_t size) {
  const auto r = x.image().record(index).bytes();
  return Bytes(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(size));
}

// The counters run from their offset to the end of the image, two bytes for each of 64 lines, so
// the result has 128 bytes.
Bytes counterBytes(const SimulatedExchange& x) {
  const auto c = x.image().bytes().subspan(config::countersOffset);
  return Bytes(c.begin(), c.end());
}

// Header, records and the last record index follow the model and version:
// the long format on small exchanges of recent software only.
TEST(SimulatedExchange, AnswersTheRequestsOfAFetchInTheModelsFormat) {
  struct Case {
    int model;
    std::optional<SoftwareVersion> version;
    std::size_t headerSize;
    std::size_t recordSize;
    int lastIndex;
  };
  // The 1.92 and 1.93 rows for model 1 sit on either side of the format change, while model 0 has
  // the long format even at 0.50. A long-format fetch ends at record 7; a short one ends at 63,
  // except on model 6, which ends at 61.
  const Case cases[] = {
      {0, {}, 106, 21, 7},
      {1, {}, 106, 21, 7},
      {1, SoftwareVersion{1, 92}, 93, 18, 63},
      {1, SoftwareVersion{1, 93}, 106, 21, 7},
      {0, SoftwareVersion{0, 50}, 106, 21, 7},
      {2, {}, 93, 18, 63},
      {3, {}, 93, 18, 63},
      {4, {}, 93, 18, 63},
      {5, {}, 93, 18, 63},
      {6, {}, 93, 18, 61},
      {7, {}, 93, 18, 63},
      {8, {}, 93, 18, 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.model));
    SimulatedExchange x(ExchangeOptions{c.model, c.version, {}});
    EXPECT_EQ(x.lastRecordIndex(), c.lastIndex);

    const std::vector<Output> header = command(x, {2}, 1000);
    // Type 23 introduces the header. The request at 1000 is answered at 1020, and only as many
    // bytes are sent as the format has.
    EXPECT_EQ(header, (std::vector<Output>{{1020, frame(Bytes{23} + headerBytes(x, c.headerSize))}}));
    // The counters as they are when the request comes, a call having ended just then.
    const std::vector<Output> counters = command(x, {6}, 2000);
    EXPECT_EQ(counters, (std::vector<Output>{{2020, frame(Bytes{21} + counterBytes(x))}}));

    const std::vector<Output> records = command(x, {8}, 3000);
    ASSERT_EQ(records.size(), static_cast<std::size_t>(c.lastIndex + 1));
    for (int i = 0; i <= c.lastIndex; ++i) {
      const Bytes message = Bytes{22} + recordBytes(x, i, c.recordSize);
      ASSERT_EQ(message[1], i);  // each record starts with its index
      // The first record is due 20 ms after the request and the others follow 40 ms apart, so
      // record 7 of a fetch at 3000 is due at 3300.
      EXPECT_EQ(records[i], (Output{3020 + 40u * i, frame(message)})) << "record " << i;
    }
  }
}

TEST(SimulatedExchange, ConfirmsEachRecordAndTheCounters) {
  SimulatedExchange x;
  // A header write gets no answer, unlike the record writes below, which are confirmed with type
  // 24 and the index.
  EXPECT_EQ(command(x, Bytes{9} + headerBytes(x, 106)), std::vector<Output>{});
  Bytes record = Bytes{7} + recordBytes(x, 0, 21);
  EXPECT_EQ(command(x, record), (std::vector<Output>{{20, {0x82, 24, 0, 0}}}));
  // Only the index byte changes, and the confirmation must name the new index rather than the one
  // sent before.
  record[1] = 5;
  EXPECT_EQ(command(x, record, 100), (std::vector<Output>{{120, {0x82, 24, 5, 0}}}));
  // The short record a console sends to an exchange without the long format.
  record.resize(1 + 17);
  record[1] = 63;
  EXPECT_EQ(command(x, record, 200), (std::vector<Output>{{220, {0x82, 24, 63, 0}}}));

  EXPECT_EQ(command(x, Bytes{5} + Bytes(128, 0)), std::vector<Output>{});
  // As the counters bring no answer of their own, command 1 follows them and gets reply 17, which
  // shows that the exchange still responds.
  EXPECT_EQ(command(x, {1}, 300), (std::vector<Output>{{320, {0x81, 17, 0, 0}}}));
}

TEST(SimulatedExchange, RefusesARecordWithoutAValidIndex) {
  SimulatedExchange x;
  // Valid indexes are 0 to 63, so 64 is the first one refused. The next message has no index byte
  // at all and gets the same refusal, type 19 with a zero.
  EXPECT_EQ(command(x, Bytes{7, 64} + Bytes(20, 0)), (std::vector<Output>{{20, {0x82, 19, 0, 0}}}));
  EXPECT_EQ(command(x, {7}), (std::vector<Output>{{20, {0x82, 19, 0, 0}}}));
}

TEST(SimulatedExchange, EndOfSendResetAndTheClosingMessageGetNoAnswer) {
  struct Case {
    const char* name;
    Bytes message;
  };
  const Case cases[] = {
      {"end of send", {12}},
      {"factory reset", {11}},
      {"closing message", {0xDD, 1, 0, 0, 0, 0}},
      {"unknown command", {3}},
      {"header", Bytes{9} + Bytes(106, 0)},
      {"counters", Bytes{5} + Bytes(128, 0)},
  };
  for (const Case& c : cases) {
    SimulatedExchange x;
    EXPECT_EQ(command(x, c.message), std::vector<Output>{}) << c.name;
    // Checking the received list separates a message that was taken without an answer from one
    // that was lost on the way.
    EXPECT_EQ(x.received(), std::vector<Bytes>{c.message}) << c.name;
  }
}

// What the console sends is what a later fetch brings back, except the
// software version, which is the exchange's own.
TEST(SimulatedExchange, KeepsTheHeaderAndRecordsTheConsoleSends) {
  SimulatedExchange x;
  Bytes header = headerBytes(x, 106);
  header[config::header::mode] = 1;
  header[config::header::versionMajor] = 1;
  // The console claims version 1.50 here, but the later fetch must still report 2.10.
  header[config::header::versionMinor] = 50;
  header[config::header::languageNumber] = 0x31;
  // Byte 105 is the last of the long header, so its return shows that the whole length was stored.
  // Byte 20 does the same for the record below.
  header[105] = 0xA5;
  command(x, Bytes{9} + header);
  Bytes record = recordBytes(x, 4, 21);
  record[config::record::lineClass] = 3;
  record[config::record::switchB] = 1;
  record[20] = 0x77;
  command(x, Bytes{7} + record);

  Bytes expectedHeader = header;
  expectedHeader[config::header::versionMajor] = 2;
  expectedHeader[config::header::versionMinor] = 10;
  EXPECT_EQ(command(x, {2}), (std::vector<Output>{{20, frame(Bytes{23} + expectedHeader)}}));
  // The answers come in index order, so element 4 is the record written above.
  EXPECT_EQ(command(x, {8})[4].bytes, frame(Bytes{22} + record));
}

TEST(SimulatedExchange, AShortHeaderOrRecordKeepsTheBytesItLacks) {
  SimulatedExchange x(ExchangeOptions{1, SoftwareVersion{1, 92}, {}});
  // The view covers 106 bytes even though this version exchanges only 93, which makes the
  // untouched tail visible.
  const Bytes longBefore = headerBytes(x, 106);
  Bytes header = headerBytes(x, 93);
  header[config::header::targetNumber] = 22;
  command(x, Bytes{9} + header);
  // Bytes 0 to 92 come from the message, and bytes 93 to 105 must be what they were before.
  EXPECT_EQ(headerBytes(x, 106), Bytes(header) + Bytes(longBefore.begin() + 93, longBefore.end()));

  const Bytes recordBefore = recordBytes(x, 2, 21);
  // The console's short record has 17 bytes, one fewer than the 18 this exchange sends, so byte 17
  // must also survive the write.
  Bytes record = recordBytes(x, 2, 17);
  record[config::record::target] = 1;
  command(x, Bytes{7} + record);
  EXPECT_EQ(recordBytes(x, 2, 21), record + Bytes(recordBefore.begin() + 17, recordBefore.end()));
}

TEST(SimulatedExchange, FactoryResetClearsTheSettingsAndCounters) {
  SimulatedExchange x;
  command(x, {11});
  const config::ExchangeImage& image = x.image();
  EXPECT_EQ(image.header().lineCount(), 8);
  EXPECT_EQ(image.header().specialLine(), 0);
  EXPECT_EQ(image.header().slotDigits(0), "");
  for (int i = 0; i < config::lineCount; ++i) {
    // After a reset a record holds its index, six zeros, ten FF bytes and a zero, 18 bytes in all.
    // The three further bytes of the long form are not compared.
    EXPECT_EQ(recordBytes(x, i, 18), (Bytes{static_cast<std::uint8_t>(i), 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}))
        << "record " << i;
    EXPECT_EQ(image.chargeCounter(i), 0) << "counter " << i;
  }
}

TEST(SimulatedExchange, CountersGrowOnTheLinesInUseAtAFixedPace) {
  // The two models differ widely in size: fetches end at record 7 on model 1 and at record 61 on
  // model 6.
  for (int model : {1, 6}) {
    SimulatedExchange x(ExchangeOptions{model, {}, {}});
    SimulatedExchange twin(ExchangeOptions{model, {}, {}});
    const Bytes before = counterBytes(x);
    // The sum is taken afresh from the image at each call, so the same lambda serves before and
    // after the clock moves.
    auto total = [&] {
      int sum = 0;
      for (int i = 0; i < config::lineCount; ++i) sum += x.image().chargeCounter(i);
      return sum;
    };
    const int start = total();
    // Calls end every 2000 ms, so this is the last moment before the first one. By 60,000 there
    // have been 30, adding between 30 × 1 and 30 × 6 units.
    x.advanceTo(1999);
    EXPECT_EQ(counterBytes(x), before) << "model " << model << ": no call has ended yet";
    x.advanceTo(60'000);  // 30 calls of 1 to 6 units
    EXPECT_GE(total() - start, 30) << "model " << model;
    EXPECT_LE(total() - start, 180) << "model " << model;
    for (int i = 0; i < config::lineCount; ++i) {
      if (!x.image().lineInUse(i)) {
        EXPECT_EQ(x.image().chargeCounter(i), 0) << "line " << i;
      }
    }
    // The same clock gives the same counts, however it was advanced.
    for (Millis t = 0; t <= 60'000; t += 777) twin.advanceTo(t);
    // Steps of 777 stop at 59,829, so this last step brings the twin to the same time as x. Most
    // of the steps also miss the 2000 ms marks, which shows that step size does not affect the
    // counts.
    twin.advanceTo(60'000);
    EXPECT_EQ(counterBytes(twin), counterBytes(x)) << "model " << model;
  }
}

TEST(SimulatedExchange, KeepsWrittenCountersAndCountsOnFromThem) {
  SimulatedExchange x;
  Bytes counters(128, 0);
  for (int i = 0; i < 64; ++i) {
    counters[2 * i] = static_cast<std::uint8_t>(i);
    counters[2 * i + 1] = 0x10;
  }
  // Writing and reading back both happen before 2000, when the first call ends, so the fetch must
  // return exactly the bytes written.
  command(x, Bytes{5} + counters, 500);
  EXPECT_EQ(command(x, {1}, 600), (std::vector<Output>{{620, {0x81, 17, 0, 0}}}));
  EXPECT_EQ(command(x, {6}, 700), (std::vector<Output>{{720, frame(Bytes{21} + counters)}}));
  x.advanceTo(30'000);
  // By now 15 calls have ended, but which lines they fell on is not assumed, so each counter only
  // has to be no lower than its written value.
  for (int i = 0; i < 8; ++i) EXPECT_GE(x.image().chargeCounter(i), 0x1000 + i) << "line " << i;
}

// After a time-out the console re-opens its line and repeats the command.
TEST(SimulatedExchange, AnswersARepeatedCommandAgain) {
  SimulatedExchange x;
  const Bytes wire = frame({2});
  x.receive(std::span(wire).first(2), 0);  // the console gave up after two bytes
  EXPECT_EQ(x.takeAll(), std::vector<Output>{});
  // The pause of 4400 ms makes the reader drop the two stray bytes, so this wire is read from its
  // own first byte. Otherwise the packets would be grouped two bytes off.
  x.receive(wire, 4400);
  x.receive(wire, 9000);
  const std::vector<Output> out = x.takeAll();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].due, 4420u);
  EXPECT_EQ(out[1].due, 9020u);
  EXPECT_EQ(out[0].bytes, out[1].bytes);
  // Two entries, not three: the cut command never became a message.
  EXPECT_EQ(x.received(), (std::vector<Bytes>{{2}, {2}}));
}

// A record write cut after its first packet, then the console's header
// request on its re-opened line: the default exchange answers the request, a
// strict one takes both as one record write.
TEST(SimulatedExchange, StrictFramingTakesACutMessageWithTheNext) {
  const Bytes record = frame(Bytes{7, 3} + Bytes(20, 0x44));
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "realigned");
    SimulatedExchange x(ExchangeOptions{1, {}, {}, strict});
    const Bytes before = recordBytes(x, 3, 21);
    // These four bytes are 03 07 03 44: a full packet of three message bytes without the end mark,
    // so the message stays open.
    x.receive(std::span(record).first(4), 0);
    const std::vector<Output> out = command(x, {2}, 4400);
    ASSERT_EQ(out.size(), 1u);
    if (strict) {
      // The end mark on the request's packet closes the open message, and its single byte, 2,
      // becomes the last byte of the record write.
      EXPECT_EQ(x.received(), (std::vector<Bytes>{{7, 3, 0x44, 2}}));
      EXPECT_EQ(out[0], (Output{4420, {0x82, 24, 3, 0}}));
      // The four-byte message carries just the index and two record bytes, 44 and 02, and those
      // replace bytes 1 and 2 of record 3.
      EXPECT_EQ(hex(recordBytes(x, 3, 3)), "03 44 02");
    } else {
      EXPECT_EQ(x.received(), (std::vector<Bytes>{{2}}));
      EXPECT_EQ(out[0], (Output{4420, frame(Bytes{23} + headerBytes(x, 106))}));
      EXPECT_EQ(recordBytes(x, 3, 21), before);
    }
  }
}

TEST(SimulatedExchange, HandsOutBytesWhenTheyAreDue) {
  SimulatedExchange x;
  x.receive(frame({8}), 100);
  EXPECT_EQ(x.nextDue(), 120u);
  // One millisecond early yields nothing, while the next call asks at exactly 160 and does get the
  // record due then.
  EXPECT_EQ(x.takeDue(119), Bytes{});
  EXPECT_EQ(x.takeDue(160).size(), 2 * 32u);  // records 0 and 1, 22 bytes in 8 packets each
  EXPECT_EQ(x.nextDue(), 200u);
  // Records 2 to 7 are left, the last due at 400, so a late call hands out all six at once.
  EXPECT_EQ(x.takeDue(10'000).size(), 6 * 32u);
  EXPECT_EQ(x.nextDue(), std::nullopt);
}

// Faults, on the commands whose answers are shortest: 1 (17) and 7 (24).
TEST(SimulatedExchange, MisbehavesOnRequest) {
  struct Step {
    Bytes message;
    Millis at;
  };
  // This write is confirmed with 82 18 03 00, or 24 and index 3 in decimal; the fault cases below
  // alter those four bytes.
  const Bytes record3 = Bytes{7, 3} + Bytes(20, 0x44);
  const Bytes counters = Bytes{5} + Bytes(128, 0);
  const Bytes done = {0x81, 17, 0, 0};
  struct Case {
    const char* name;
    std::vector<Fault> faults;
    std::vector<Step> steps;
    std::vector<Output> out;
  };
  // A fault gives its kind, the command it acts on, how many times it acts and a value whose use
  // depends on the kind: the reply type, a byte position or a delay. Positions count wire bytes
  // from 0, packet heads included, so dropping byte 2 of 82 18 03 00 removes the index. With a
  // delay of 6000, the first answer is due at 6020 and comes after the second, due at 120.
  const Case cases[] = {
      {"silent once", {{FaultKind::silent, 1, 1, 0}}, {{{1}, 0}, {{1}, 5000}}, {{5020, done}}},
      {"silent always", {{FaultKind::silent, 1, Fault::always, 0}}, {{{1}, 0}, {{1}, 5000}, {{1}, 9000}}, {}},
      {"silent twice", {{FaultKind::silent, 1, 2, 0}}, {{{1}, 0}, {{1}, 5000}, {{1}, 9000}}, {{9020, done}}},
      {"silent on another command", {{FaultKind::silent, 6, 1, 0}}, {{{1}, 0}}, {{20, done}}},
      {"any command skips those without an answer",
       {{FaultKind::silent, Fault::anyCommand, 1, 0}},
       {{counters, 0}, {{12}, 0}, {{1}, 0}, {{1}, 5000}},
       {{5020, done}}},
      {"refuse", {{FaultKind::refuse, 1, 1, 0}}, {{{1}, 0}}, {{20, {0x82, 19, 0, 0}}}},
      {"refuse a command without an answer",
       {{FaultKind::refuse, 12, 1, 0}},
       {{{12}, 0}},
       {{20, {0x82, 19, 0, 0}}}},
      {"unknown reply", {{FaultKind::unknownReply, 1, 1, 99}}, {{{1}, 0}}, {{20, {0x81, 99, 0, 0}}}},
      {"unknown reply of a given type",
       {{FaultKind::unknownReply, 7, 1, 200}},
       {{record3, 0}},
       {{20, {0x81, 200, 0, 0}}}},
      {"drop the first byte", {{FaultKind::dropByte, 7, 1, 0}}, {{record3, 0}}, {{20, {24, 3, 0}}}},
      {"drop the index", {{FaultKind::dropByte, 7, 1, 2}}, {{record3, 0}}, {{20, {0x82, 24, 0}}}},
      {"drop beyond the answer", {{FaultKind::dropByte, 7, 1, 4}}, {{record3, 0}}, {{20, {0x82, 24, 3, 0}}}},
      {"duplicate a byte", {{FaultKind::duplicateByte, 1, 1, 1}}, {{{1}, 0}}, {{20, {0x81, 17, 17, 0, 0}}}},
      {"delay", {{FaultKind::delay, 1, 1, 6000}}, {{{1}, 0}, {{1}, 100}}, {{120, done}, {6020, done}}},
      {"busy",
       {{FaultKind::busy, 7, 1, 0}},
       {{record3, 0}, {{10}, 300}},
       {{20, {0x81, 18, 0, 0}}, {320, {0x82, 24, 3, 0}}}},
      {"the first fault that matches acts",
       {{FaultKind::refuse, 7, 1, 0}, {FaultKind::silent, Fault::anyCommand, 1, 0}},
       {{record3, 0}, {{1}, 100}, {{1}, 200}},
       {{20, {0x82, 19, 0, 0}}, {220, done}}},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh exchange, because a fault that has acted its number of times is used
    // up.
    SimulatedExchange x(ExchangeOptions{1, {}, c.faults});
    for (const Step& s : c.steps) x.receive(frame(s.message), s.at);
    // Outputs are collected once after all steps, so the comparison also covers their order by due
    // time.
    EXPECT_EQ(x.takeAll(), c.out) << c.name;
  }
}

TEST(SimulatedExchange, ARefusedRecordIsNotTaken) {
  SimulatedExchange x(ExchangeOptions{1, {}, {{FaultKind::refuse, 7, 1, 0}}});
  const Bytes before = recordBytes(x, 3, 21);
  const Bytes record = Bytes{3} + Bytes(20, 0x44);
  // This uses up the single refusal, so the silent fault added below is the one that meets the
  // next write.
  command(x, Bytes{7} + record);
  EXPECT_EQ(recordBytes(x, 3, 21), before);
  // A silent exchange has taken it all the same: only its answer is lost.
  x.addFault({FaultKind::silent, 7, 1, 0});
  EXPECT_EQ(command(x, Bytes{7} + record), std::vector<Output>{});
  EXPECT_EQ(recordBytes(x, 3, 21), record);
}

TEST(SimulatedExchange, BusyHoldsTheHeaderBackUntilCommandTen) {
  SimulatedExchange x(ExchangeOptions{1, {}, {{FaultKind::busy, 2, 1, 0}}});
  // The expected header is framed before the faulty request, and both later answers must equal it.
  const Bytes header = frame(Bytes{23} + headerBytes(x, 106));
  EXPECT_EQ(command(x, {2}), (std::vector<Output>{{20, {0x81, 18, 0, 0}}}));
  // The held answer is timed from command 10, not from the request that was put off: 500 gives
  // 520.
  EXPECT_EQ(command(x, {10}, 500), (std::vector<Output>{{520, header}}));
  // Without a held answer, command 10 brings the header too.
  EXPECT_EQ(command(x, {10}, 900), (std::vector<Output>{{920, header}}));
}

// The byte position counts through the whole record stream: byte 40 is the
// ninth byte of the second record.
TEST(SimulatedExchange, ADroppedByteOfTheRecordStreamShiftsOnlyItsRecord) {
  SimulatedExchange plain;
  // Each record takes 32 bytes on the wire, 22 message bytes in 8 packets of 4, so position 40 is
  // offset 40 - 32 = 8 in the second record.
  SimulatedExchange faulty(ExchangeOptions{1, {}, {{FaultKind::dropByte, 8, 1, 40}}});
  const std::vector<Output> expected = command(plain, {8});
  const std::vector<Output> out = command(faulty, {8});
  ASSERT_EQ(out.size(), expected.size());
  Bytes second = expected[1].bytes;
  second.erase(second.begin() + 8);
  EXPECT_EQ(out[0], expected[0]);
  // The shortened record keeps its due time, and the loop below shows that later records keep both
  // their times and their bytes.
  EXPECT_EQ(out[1], (Output{expected[1].due, second}));
  for (std::size_t i = 2; i < out.size(); ++i) EXPECT_EQ(out[i], expected[i]) << "record " << i;
}

}  // namespace
}  // namespace exchangetest
