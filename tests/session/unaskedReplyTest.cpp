#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "config/imageLayout.h"
#include "exchange/simulatedExchange.h"
#include "session/protocol.h"
#include "sessionRig.h"
#include "support/exchangeLine.h"

// Replies that no running operation awaits, against the exchange that counts
// its framing from its first byte: whatever arrives, a read sends read
// requests only, and the exchange keeps the configuration it had.

namespace sessiontest {
namespace {

namespace command = session::command;
namespace reply = session::reply;

// The commands a read may send: the requests, and 10 as the answer to 18.
bool isReadCommand(std::uint8_t code) {
  return code == command::configuration || code == command::counters || code == command::records ||
         code == command::goOn;
}

Bytes filled(std::uint8_t type, std::size_t payload, std::uint8_t first) {
  Bytes message(1 + payload, 0x55);
  message[0] = type;
  if (payload > 0) message[1] = first;
  return message;
}

// A read as the command line starts it: the fetch, or the header and the
// counters alone.
void fetch() { session::fetchConfiguration(); }
void countersRead() {
  session::fetchConfiguration();
  session::Session::current().countersOnly = true;
}

enum class Moment { before, withTheFirstRequest, inTheRecordStream, after };

TEST(UnaskedReplyTest, AReadWritesNothingWhateverReplyComesUnasked) {
  struct Reply {
    const char* name;
    Bytes bytes;
  };
  // The default exchange has the short format: a 29-byte header reply would
  // be taken, and so would a record reply of 21 bytes.
  const Reply replies[] = {
      {"17", {reply::done}},
      {"18", {reply::wait}},
      {"19 refusing", {reply::refusal, 0}},
      {"19 other", {reply::refusal, 3}},
      {"21", filled(reply::counters, config::lineCount * config::counterSize, 0)},
      {"22 record 2", filled(reply::record, config::shortRecordFromExchange, 2)},
      {"23", filled(reply::header, config::shortHeaderSize, 0)},
      {"24 record 0", {reply::acknowledgement, 0}},
      {"24 record 5", {reply::acknowledgement, 5}},
      {"24 record 7", {reply::acknowledgement, 7}},
      {"24 record 63", {reply::acknowledgement, 63}},
      {"24 record 200", {reply::acknowledgement, 200}},
      {"221", {221, 1, 0, 0, 0, 0}},
      {"unknown", {99, 1}},
  };
  struct Read {
    const char* name;
    void (*start)();
  };
  const Read reads[] = {{"fetch", fetch}, {"counters read", countersRead}};
  const struct {
    const char* name;
    Moment moment;
  } moments[] = {{"before", Moment::before},
                 {"with the first request", Moment::withTheFirstRequest},
                 {"in the record stream", Moment::inTheRecordStream},
                 {"after", Moment::after}};

  for (const Read& read : reads) {
    for (const auto& at : moments) {
      for (const Reply& r : replies) {
        SCOPED_TRACE(std::string(read.name) + ", " + at.name + ": reply " + r.name);
        SessionRig rig;
        exchange::ExchangeOptions options;
        options.strictFraming = true;
        support::ExchangeLine line{rig.tm, 1, options};
        const auto held = line.exchange().image().bytes();
        const Bytes before(held.begin(), held.begin() + config::countersOffset);
        const auto unasked = [&] { rig.peer.send(frame(r.bytes)); };
        rig.start();
        if (at.moment == Moment::before) {
          unasked();
          rig.driver->advanceMs(200);
        }
        rig.act([&] {
          read.start();
          if (at.moment == Moment::withTheFirstRequest) unasked();
        });
        if (at.moment == Moment::inTheRecordStream) {
          // Once the records request has gone out; a counters read has none,
          // and meets the reply once it has ended.
          rig.driver->runUntil(
              [&] {
                return rig.session.recordsAwaited ||
                       (rig.session.lastCommand == command::counters && !rig.session.statusShown);
              },
              "the records request or the end of the read");
          unasked();
        }
        rig.runToEnd();
        if (at.moment == Moment::after) {
          unasked();
          rig.runToEnd();
        }
        // Long past every time-out and repetition.
        rig.driver->advanceMs(20000);

        const auto& heard = line.exchange().received();
        Bytes framed;
        for (const Bytes& m : heard) {
          EXPECT_TRUE(isReadCommand(m[0])) << "the exchange took command " << int{m[0]};
          EXPECT_TRUE(m[0] != command::goOn || r.bytes[0] == reply::wait) << "10 without 18";
          const Bytes f = frame(m);
          framed.insert(framed.end(), f.begin(), f.end());
        }
        Bytes wire;
        for (const auto& b : rig.peer.sent()) wire.push_back(b.byte);
        EXPECT_EQ(hex(wire), hex(framed)) << "bytes went out that made no whole message";
        const auto after = line.exchange().image().bytes();
        EXPECT_EQ(hex(Bytes(after.begin(), after.begin() + config::countersOffset)), hex(before));
      }
    }
  }
}

}  // namespace
}  // namespace sessiontest
