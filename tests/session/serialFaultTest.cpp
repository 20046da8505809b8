#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "config/imageLayout.h"
#include "link/linkPacket.h"
#include "session/protocol.h"
#include "sessionRig.h"

// Line faults on every reply of a fetch and of a send, at the byte positions
// of the 4-byte packet framing where a fault changes what the receiver makes
// of the stream:
// - the header byte of the first packet (its count and last bit are lost or
//   doubled, so every later packet is grouped one byte off);
// - the type byte (the first payload byte), and a payload byte of a middle
//   packet (the grouping shifts in the middle of the message);
// - the header byte of the last packet (the last bit never arrives where it
//   is looked for), and its last byte (the message lacks its end);
// and, for each reply, silence. Every case must end in one of two ways: the
// operation completes with the exchange's bytes (the repetition on a
// re-opened link realigned the packets), or the user is told and the image
// holds, for each header, counter block and record, either what it held
// before or exactly what the exchange sent for it, the records that hold
// what they held being those the session names missing.

namespace sessiontest {
namespace {

using serial::LinkPacket;
namespace command = session::command;
namespace reply = session::reply;

enum class Kind { drop, duplicate, insert, cutShort, silent };

// Where in the framed reply the fault acts; resolved against the reply's
// number of packets.
enum class Where { firstHeader, typeByte, middlePayload, lastHeader, lastByte, whole };

// A byte that line noise could bring: a header with a count of 3 and the last
// bit, so that a shifted stream can end a message early.
constexpr std::uint8_t noise = 0x83;

const char* kindName(Kind k) {
  switch (k) {
    case Kind::drop:
      return "drop";
    case Kind::duplicate:
      return "duplicate";
    case Kind::insert:
      return "insert";
    case Kind::cutShort:
      return "cut short";
    case Kind::silent:
      return "silent";
  }
  return "?";
}

const char* whereName(Where w) {
  switch (w) {
    case Where::firstHeader:
      return "first header";
    case Where::typeByte:
      return "type byte";
    case Where::middlePayload:
      return "middle payload";
    case Where::lastHeader:
      return "last header";
    case Where::lastByte:
      return "last byte";
    case Where::whole:
      return "whole reply";
  }
  return "?";
}

std::size_t offsetOf(Where w, std::size_t packets) {
  switch (w) {
    case Where::firstHeader:
    case Where::whole:
      return 0;
    case Where::typeByte:
      return 1;
    case Where::middlePayload:
      return LinkPacket::size * (packets / 2) + 2;
    case Where::lastHeader:
      return LinkPacket::size * (packets - 1);
    case Where::lastByte:
      return LinkPacket::size * packets - 1;
  }
  return 0;
}

Bytes applyFault(Bytes wire, Kind kind, Where where) {
  const std::size_t at = offsetOf(where, wire.size() / LinkPacket::size);
  const auto it = wire.begin() + static_cast<std::ptrdiff_t>(at);
  switch (kind) {
    case Kind::drop:
      wire.erase(it);
      break;
    case Kind::duplicate:
      wire.insert(it, *it);
      break;
    case Kind::insert:
      wire.insert(it, noise);
      break;
    case Kind::cutShort:
      wire.erase(it, wire.end());
      break;
    case Kind::silent:
      wire.clear();
      break;
  }
  return wire;
}

// The faults tried on every reply, each at the positions that matter for it.
struct FaultSpot {
  Kind kind;
  Where where;
};
constexpr FaultSpot spots[] = {
    {Kind::drop, Where::firstHeader},      {Kind::drop, Where::typeByte},
    {Kind::drop, Where::middlePayload},    {Kind::drop, Where::lastHeader},
    {Kind::duplicate, Where::firstHeader}, {Kind::duplicate, Where::middlePayload},
    {Kind::duplicate, Where::lastHeader},  {Kind::insert, Where::firstHeader},
    {Kind::insert, Where::middlePayload},  {Kind::insert, Where::lastHeader},
    {Kind::cutShort, Where::lastHeader},   {Kind::cutShort, Where::lastByte},
    {Kind::silent, Where::whole},
};

// The reply a case spoils: the answer to `code`, and for a record stream or a
// record send the one for line `index`.
struct Target {
  const char* operation;  // "fetch" or "send"
  int code;
  int index = -1;
};

struct Case {
  Target target;
  FaultSpot spot;
  bool everyAttempt;  // also on the repetition, or on the first answer only
  std::string name() const {
    std::string n = std::string(target.operation) + " reply to " + std::to_string(target.code);
    if (target.index >= 0) n += " line " + std::to_string(target.index);
    return n + ", " + kindName(spot.kind) + " at " + whereName(spot.where) +
           (everyAttempt ? ", every attempt" : ", first attempt");
  }
};

// The reply a case spoils, as the exchange sends it.
Bytes targetReply(const ScriptedExchange& ex, const Target& t) {
  switch (t.code) {
    case command::configuration:
      return messageOf(reply::header, ex.header);
    case command::counters:
      return messageOf(reply::counters, ex.counters);
    case command::records:
      return messageOf(reply::record, ex.records[t.index]);
    default:
      return {reply::acknowledgement, static_cast<std::uint8_t>(t.index)};
  }
}

// The first message a receiver aligned at the start of `wire` makes of it:
// packets by counting bytes, payload by each packet's count, up to the first
// last packet; empty when no message ends.
Bytes firstMessageReceived(const Bytes& wire) {
  Bytes message;
  for (std::size_t i = 0; i + LinkPacket::size <= wire.size(); i += LinkPacket::size) {
    const std::uint8_t header = wire[i];
    const int count = std::min(header & LinkPacket::countMask, LinkPacket::payloadSize);
    if (count == 0 || (header & LinkPacket::channelBit)) continue;
    for (int j = 0; j < count; ++j) message.push_back(wire[i + 1 + j]);
    if (header & LinkPacket::lastBit) return message;
  }
  return {};
}

// A fault that leaves a message of the reply's type and length with other
// bytes in it: a copy of a header byte, or noise that reads as one, just
// before the final packet's header takes the final packet's place. Without a
// checksum nothing tells such a message from the one the exchange sent.
bool looksWhole(const ScriptedExchange& ex, const Case& c) {
  const Bytes sent = targetReply(ex, c.target);
  const Bytes received = firstMessageReceived(applyFault(frame(sent), c.spot.kind, c.spot.where));
  return received.size() == sent.size() && received[0] == sent[0] && received != sent;
}

// The rig's exchange, answering the targeted command itself so that the
// targeted reply can be spoiled on its way.
void spoil(SessionRig& rig, const Case& c) {
  auto attempts = std::make_shared<int>(0);
  rig.exchange.silentOn = [&rig, c, attempts](const Bytes& message) {
    if (message.empty() || message[0] != c.target.code) return false;
    if (c.target.code == command::lineRecord && (message.size() < 2 || message[1] != c.target.index))
      return false;
    if (!c.everyAttempt && (*attempts)++ > 0) return false;
    ScriptedExchange& ex = rig.exchange;
    std::vector<Bytes> replies = {targetReply(ex, c.target)};
    int spoiled = 0;
    if (c.target.code == command::records) {
      replies.clear();
      for (int n = 0; n <= ex.lastRecord; ++n) replies.push_back(messageOf(reply::record, ex.records[n]));
      spoiled = c.target.index;
    }
    Bytes wire;
    for (int i = 0; i < static_cast<int>(replies.size()); ++i) {
      Bytes framed = frame(replies[i]);
      if (i == spoiled) framed = applyFault(framed, c.spot.kind, c.spot.where);
      wire.insert(wire.end(), framed.begin(), framed.end());
    }
    rig.log.add("ex (spoiled)");
    if (!wire.empty()) rig.peer.send(wire);
    return true;
  };
}

std::vector<Case> allCases() {
  std::vector<Target> targets = {{"fetch", command::configuration}, {"fetch", command::counters}};
  for (int n = 0; n < 8; ++n) targets.push_back({"fetch", command::records, n});
  for (int n = 0; n < 8; ++n) targets.push_back({"send", command::lineRecord, n});
  std::vector<Case> cases;
  for (const Target& t : targets) {
    for (const FaultSpot& s : spots) {
      for (bool every : {false, true}) cases.push_back({t, s, every});
    }
  }
  return cases;
}

// The image's parts that a fetch fills: each must be whole, old or new.
struct Part {
  std::string name;
  std::size_t offset, size;
  Bytes fromExchange;
};

std::vector<Part> fetchedParts(const ScriptedExchange& ex) {
  std::vector<Part> parts = {{"header", 0, config::headerSize, Bytes(ex.header.begin(), ex.header.end())},
                             {"counters", config::countersOffset, ex.counters.size(),
                              Bytes(ex.counters.begin(), ex.counters.end())}};
  for (int n = 0; n <= ex.lastRecord; ++n) {
    parts.push_back({"record " + std::to_string(n), config::recordsOffset + n * config::recordSize,
                     config::recordSize, Bytes(ex.records[n].begin(), ex.records[n].end())});
  }
  return parts;
}

// The messages the user was shown, in order, repeats counted ("T15 x3, T16").
std::string messagesShown(const Log& entries) {
  std::vector<std::pair<std::string, int>> runs;
  for (const std::string& e : entries) {
    if (e.rfind("message ", 0) != 0) continue;
    if (!runs.empty() && runs.back().first == e.substr(8)) {
      ++runs.back().second;
    } else {
      runs.emplace_back(e.substr(8), 1);
    }
  }
  std::string shown;
  for (const auto& [text, times] : runs) {
    if (!shown.empty()) shown += ", ";
    shown += text + (times > 1 ? " x" + std::to_string(times) : "");
  }
  return shown;
}

struct Outcome {
  std::string text;  // "completed", "told T16", or what went wrong
  bool acceptable;
  double seconds;
  // A wreck the program cannot tell from the reply (see looksWhole): its
  // wrong bytes may stay, in the spoiled reply's own part only.
  bool undetectable = false;
};

std::string partOf(const Target& t) {
  if (t.code == command::configuration) return "header";
  if (t.code == command::counters) return "counters";
  return "record " + std::to_string(t.index);
}

Outcome runCase(const Case& c) {
  SessionRig rig;
  const bool send = c.target.code == command::lineRecord;
  if (send) {
    // The program's own configuration of the exchange the rig plays, with
    // other record bytes than the exchange holds.
    std::copy(rig.exchange.header.begin(), rig.exchange.header.end(), rig.image.header().bytes().begin());
    for (int n = 0; n < config::lineCount; ++n) {
      auto record = rig.image.record(n).bytes();
      for (std::size_t j = 0; j < record.size(); ++j) record[j] = static_cast<std::uint8_t>(0xC0 + n + j);
      record[0] = static_cast<std::uint8_t>(n);
    }
    rig.image.modified = true;
    // As the send writes it, so that only a change by a reply shows.
    rig.image.header().setLanguageNumber(text::languageNumber());
  }
  const Bytes before = rig.imageBytes(0, config::imageSize);
  spoil(rig, c);
  rig.start();
  rig.driver->setRunLimit(sim::Micros{120} * 1'000'000);
  const auto started = rig.tm.now();
  try {
    rig.act(send ? session::sendConfiguration : session::fetchConfiguration);
    rig.runToEnd();
  } catch (const sim::DriverError& e) {
    return {std::string("no end: ") + e.what(), false, double(rig.tm.now() - started) / 1e6};
  }
  const double seconds = double(rig.tm.now() - started) / 1e6;
  const std::string told = messagesShown(rig.log.entries);
  const bool noAnswerTold = std::count(rig.log.entries.begin(), rig.log.entries.end(), "message T16") > 0 ||
                            std::count(rig.log.entries.begin(), rig.log.entries.end(), "message T14") > 0;

  if (send) {
    // What reached the exchange: every record once at least, as the program
    // holds it, before the end of the send.
    const std::size_t size = config::recordSize;
    bool allArrived = true;
    for (int n = 0; n < session::smallExchangeRecords; ++n) {
      Bytes expected(rig.image.record(n).bytes().begin(), rig.image.record(n).bytes().begin() + size);
      expected[0] = static_cast<std::uint8_t>(n);
      const Bytes message = messageOf(command::lineRecord, expected);
      allArrived = allArrived && std::find(rig.exchange.received.begin(), rig.exchange.received.end(),
                                           message) != rig.exchange.received.end();
    }
    const bool ended =
        !rig.exchange.received.empty() && rig.exchange.received.back() == Bytes{command::endOfRecords};
    const bool imageKept = rig.imageBytes(0, config::imageSize) == before;
    if (!imageKept) return {"the send changed the image", false, seconds};
    if (ended && allArrived && !rig.image.modified && !noAnswerTold)
      return {told.empty() ? "completed" : "completed, told " + told + " on the way", true, seconds};
    if (ended) return {"ended the send without every record at the exchange", false, seconds};
    if (!noAnswerTold)
      return {"stopped without telling (" + (told.empty() ? "nothing" : told) + ")", false, seconds};
    if (!rig.image.modified) return {"told " + told + " but cleared modified", false, seconds};
    return {"told " + told, true, seconds};
  }

  const Bytes after = rig.imageBytes(0, config::imageSize);
  bool allNew = true;
  std::string broken;
  for (const Part& p : fetchedParts(rig.exchange)) {
    const Bytes now(after.begin() + static_cast<std::ptrdiff_t>(p.offset),
                    after.begin() + static_cast<std::ptrdiff_t>(p.offset + p.size));
    const Bytes old(before.begin() + static_cast<std::ptrdiff_t>(p.offset),
                    before.begin() + static_cast<std::ptrdiff_t>(p.offset + p.size));
    if (now != p.fromExchange) allNew = false;
    if (now != p.fromExchange && now != old && broken.empty()) broken = p.name;
  }
  const bool opened = std::count(rig.log.entries.begin(), rig.log.entries.end(), "open charges") > 0;
  if (!broken.empty() && looksWhole(rig.exchange, c) && broken == partOf(c.target)) {
    return {"undetectable: wrong bytes in its " + broken + (told.empty() ? "" : ", told " + told), true,
            seconds, true};
  }
  if (!broken.empty()) return {"holds bytes the exchange did not send in its " + broken, false, seconds};
  // The records named missing are those that still hold what they held.
  const std::vector<int> missing = session::missingRecords(rig.session);
  for (int n = 0; n <= rig.exchange.lastRecord; ++n) {
    const bool named = std::find(missing.begin(), missing.end(), n) != missing.end();
    const bool arrived = rig.imageBytes(config::recordsOffset + n * config::recordSize, config::recordSize) ==
                         Bytes(rig.exchange.records[n].begin(), rig.exchange.records[n].end());
    if (named == arrived) return {"names record " + std::to_string(n) + " wrongly", false, seconds};
  }
  if (opened && allNew && !noAnswerTold)
    return {told.empty() ? "completed" : "completed, told " + told + " on the way", true, seconds};
  // A fetch whose record stream stayed incomplete shows what came, and says so.
  if (opened && !noAnswerTold) return {"ended the fetch with a wrong image", false, seconds};
  if (!noAnswerTold)
    return {"stopped without telling (" + (told.empty() ? "nothing" : told) + ")", false, seconds};
  return {"told " + told + (missing.empty() ? "" : ", " + std::to_string(missing.size()) + " missing"), true,
          seconds};
}

TEST(SerialFaultTest, EveryFaultOnEveryReplyEndsCompletedOrTold) {
  std::printf("%-70s  %-50s %8s\n", "case", "outcome", "virtual s");
  for (const Case& c : allCases()) {
    const Outcome o = runCase(c);
    std::printf("%-70s  %-50s %8.1f%s\n", c.name().c_str(), o.text.c_str(), o.seconds,
                o.acceptable ? (o.undetectable ? "  (!)" : "") : "  <--");
    EXPECT_TRUE(o.acceptable) << c.name() << ": " << o.text;
  }
}

}  // namespace
}  // namespace sessiontest
