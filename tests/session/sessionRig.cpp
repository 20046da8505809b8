/*
 * Simulates both sides around the session code: a screen that logs the calls made to it, an
 * exchange that answers from a script, and a small main loop that drives the program. Bytes the
 * program transmits are gathered into packets and messages by ScriptedExchange, which picks the
 * replies, logs them and sends them back as packets. Screen and exchange write to one transcript,
 * so tests can check the order between them. A test prepares the exchange and image, calls
 * start(), queues work with act() and usually lets runToEnd() wait until the conversation is over.
 */
#include "sessionRig.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "link/linkPacket.h"
#include "pc/dos.h"
#include "session/protocol.h"

namespace sessiontest {

using serial::LinkPacket;

// Gives two capital hex digits per byte with single spaces between, so 0x81, 0x02 becomes "81 02";
// no bytes give an empty text. Comparing such texts makes a failed test readable.
std::string hex(const Bytes& bytes) {
  std::string text;
  char digits[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    if (!text.empty()) text += ' ';
    text += digits;
  }
  return text;
}

Bytes messageOf(std::uint8_t type, std::span<const std::uint8_t> payload) {
  Bytes message(1 + payload.size());
  message[0] = type;
  std::copy(payload.begin(), payload.end(), message.begin() + 1);
  return message;
}

// Splits a message into link packets and flags the last one, by which the receiver knows the
// message is complete. The division rounds up: with 3 payload bytes a packet, 107 bytes make 36
// packets, the last holding 2. An empty message still needs one packet to carry the flag.
Bytes frame(const Bytes& message) {
  Bytes wire;
  const int length = static_cast<int>(message.size());
  const int packets = length == 0 ? 1 : (length + LinkPacket::payloadSize - 1) / LinkPacket::payloadSize;
  for (int i = 0; i < packets; ++i) {
    const int offset = i * LinkPacket::payloadSize;
    const int count = std::min(LinkPacket::payloadSize, length - offset);
    const LinkPacket packet = LinkPacket::make(message.data() + offset, count, 0, i == packets - 1);
    wire.insert(wire.end(), packet.bytes.begin(), packet.bytes.end());
  }
  return wire;
}

// Keeps the entries that start with "pc " or "ex " in their order and drops the screen's, for
// tests that care about the messages alone.
Log Transcript::wire() const {
  Log out;
  for (const std::string& e : entries) {
    if (e.rfind("pc ", 0) == 0 || e.rfind("ex ", 0) == 0) out.push_back(e);
  }
  return out;
}

namespace {

const char* entryName(session::Entry entry) {
  switch (entry) {
    case session::Entry::send:
      return "send";
    case session::Entry::exchangeModel:
      return "exchangeModel";
    case session::Entry::cardVariant:
      return "cardVariant";
    case session::Entry::lineCharge:
      return "lineCharge";
    case session::Entry::resetCounters:
      return "resetCounters";
    case session::Entry::chargeReport:
      return "chargeReport";
  }
  return "?";
}

// Any value other than configuration is named charges, so a new window kind needs a change here.
const char* windowName(session::Window window) {
  return window == session::Window::configuration ? "configuration" : "charges";
}

// "pc 2", "pc 7:3 (22)", "ex 24:5": the type, the index byte where it has
// one, and the length of longer messages.
std::string describe(const char* side, const Bytes& message) {
  if (message.empty()) return std::string(side) + " (empty)";
  std::string text = std::string(side) + " " + std::to_string(message[0]);
  const bool indexed = message[0] == session::command::lineRecord || message[0] == session::reply::record ||
                       message[0] == session::reply::acknowledgement || message[0] == session::reply::refusal;
  // The size check keeps a lone type byte from being read past its end: {19} becomes "ex 19",
  // while {19, 5} becomes "ex 19:5".
  if (indexed && message.size() > 1) text += ':' + std::to_string(message[1]);
  // Lengths appear from three bytes on, type byte included, so {99, 1, 2} gives "ex 99 (3)".
  if (message.size() > 2) text += " (" + std::to_string(message.size()) + ")";
  return text;
}

}  // namespace

void RecordingScreen::setEntryEnabled(session::Entry entry, bool enabled) {
  log_.add(std::string(enabled ? "enable " : "disable ") + entryName(entry));
}

// Logs before waiting, so the entry marks the moment the box opens and whatever the caller does
// after it closes is logged later.
void RecordingScreen::showExchangeInfo() {
  log_.add("info");
  if (infoMs) pc::delay(infoMs);
}

void RecordingScreen::refreshWindow(session::Window window) {
  log_.add(std::string("refresh ") + windowName(window));
  // As a window's paint does once it has drawn.
  (window == session::Window::configuration ? redrawConfiguration : redrawCharges) = false;
}

void RecordingScreen::runRequests() {
  if (const int line = std::exchange(pendingLineDialog, -1); line != -1) {
    log_.add("lineDialog " + std::to_string(line));
  }
  if (const int line = std::exchange(pendingChargeLine, -1); line != -1) {
    log_.add("lineCharge " + std::to_string(line));
  }
}

// refreshWindow() clears the flag it serves, so a window is logged once no matter how often its
// flag was set before.
void RecordingScreen::redrawChanged() {
  if (redrawConfiguration) refreshWindow(session::Window::configuration);
  if (redrawCharges) refreshWindow(session::Window::charges);
}

void RecordingScreen::openWindow(session::Window window) {
  log_.add(std::string("open ") + windowName(window));
}

ScriptedExchange::ScriptedExchange(sim::SimBackend& clock, sim::SerialPeer& peer, Transcript& log)
    : clock_(clock), peer_(peer), log_(log) {
  // The callback holds this, so the object must stay at its address for as long as the peer can
  // transmit.
  peer_.onTransmit([this](std::uint8_t byte) { onByte(byte); });
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = static_cast<std::uint8_t>(0x40 + i);
  for (int n = 0; n < config::lineCount; ++n) {
    // Neighbouring bytes and records differ, so misplaced data shows up: record 2 holds 2 * 3 + 5
    // + 1 = 12 at index 5. Index 0 is then overwritten with the record's number, which follows the
    // type byte in a reply.
    for (std::size_t j = 0; j < config::recordSize; ++j)
      records[n][j] = static_cast<std::uint8_t>(n * 3 + j + 1);
    records[n][0] = static_cast<std::uint8_t>(n);
  }
  for (std::size_t i = 0; i < counters.size(); ++i) counters[i] = static_cast<std::uint8_t>(0xA0 + i);
  // Comes after the fill, which would otherwise overwrite the header fields set here.
  configure(8, 1, 0, true);
}

// Writes the header fields and derives lastRecord from them. The version has to be stored before
// that choice, because the longFormat() method reads it back from the header; the parameter of the
// same name hides the method, hence the this-> in the condition.
void ScriptedExchange::configure(int lineCount, int exchangeType, int cardCount, bool longFormat) {
  header[config::header::lineCount] = static_cast<std::uint8_t>(lineCount);
  header[config::header::exchangeType] = static_cast<std::uint8_t>(exchangeType);
  header[config::header::cardCount] = static_cast<std::uint8_t>(cardCount);
  header[config::header::versionMajor] = longFormat ? 2 : 1;
  header[config::header::versionMinor] = longFormat ? 10 : 50;
  // The records it holds: up to the last one a fetch waits for.
  if (lineCount == 0 && exchangeType == 2 && cardCount == 4) {
    lastRecord = 61;
  } else if ((lineCount == 3 || lineCount == 8) && exchangeType == 1 && cardCount == 0 &&
             this->longFormat()) {
    lastRecord = 7;
  } else {
    lastRecord = 63;
  }
}

// Reads the format from the header bytes instead of keeping a flag, so a test that edits the
// header directly changes the replies too.
bool ScriptedExchange::longFormat() const {
  return config::ConstImageHeader(std::span<const std::uint8_t, config::headerSize>(header)).hasLongFormat();
}

void ScriptedExchange::reply(const Bytes& message) {
  log_.add(describe("ex", message));
  peer_.send(frame(message));
}

// The message is captured by value because the caller's copy may be gone when the clock runs the
// reply. Milliseconds become microseconds, so 5 is scheduled as 5000.
void ScriptedExchange::replyIn(unsigned ms, const Bytes& message) {
  clock_.scheduleIn(sim::Micros{ms} * 1000, [this, message] { reply(message); });
}

Bytes ScriptedExchange::recordReply(int n) const {
  Bytes r{session::reply::record};
  r.insert(r.end(), records[n].begin(),
           records[n].begin() + (longFormat() ? config::recordSize : config::shortRecordFromExchange));
  return r;
}

// Collects bytes until a packet is full, then adds its payload to the message. Packets are counted
// off from the first byte received, with no search for a packet start.
void ScriptedExchange::onByte(std::uint8_t byte) {
  packet_.push_back(byte);
  if (packet_.size() < LinkPacket::size) return;
  LinkPacket packet;
  std::copy(packet_.begin(), packet_.end(), packet.bytes.begin());
  packet_.clear();
  for (int i = 0; i < packet.count(); ++i) message_.push_back(packet.payload(i));
  if (!packet.last()) {
    // The hook sees the part of the message received so far, after each packet but the last.
    if (duringMessage) duringMessage(message_);
    return;
  }
  // Copied and cleared before handling, so that bytes arriving in the meantime begin a new
  // message.
  const Bytes message = message_;
  message_.clear();
  onMessage(message);
}

// Records and logs the message before deciding on a reply, so unanswered messages still count as
// received. The ignore count is used up first, then silentOn is asked, and only then does an
// override replace the usual answer; an override with an empty list means silence.
void ScriptedExchange::onMessage(const Bytes& message) {
  received.push_back(message);
  log_.add(describe("pc", message));
  if (message.empty()) return;
  const int code = message[0];
  if (ignore[code] > 0) {
    --ignore[code];
    return;
  }
  if (silentOn && silentOn(message)) return;
  auto replaced = override.find(code);
  const std::vector<Bytes> replies = replaced != override.end() ? replaced->second : answer(message);
  for (const Bytes& r : replies) reply(r);
}

std::vector<Bytes> ScriptedExchange::answer(const Bytes& message) {
  namespace command = session::command;
  namespace reply = session::reply;
  const bool full = longFormat();
  switch (message[0]) {
    case command::configuration:
      if (askToWait) return {{reply::wait}};
      // Without a request to wait, the configuration command gets the header at once. Message 10
      // leads straight to the header, so askToWait cannot hold the program back twice.
      [[fallthrough]];
    case command::goOn: {
      Bytes r{reply::header};
      r.insert(r.end(), header.begin(),
               header.begin() + (full ? config::headerSize : config::shortHeaderSize));
      return {r};
    }
    case command::counters: {
      Bytes r{reply::counters};
      r.insert(r.end(), counters.begin(), counters.end());
      return {r};
    }
    case command::records: {
      std::vector<Bytes> replies;
      // lastRecord is inclusive: 7 gives eight replies, all sent in answer to the one request.
      for (int n = 0; n <= lastRecord; ++n) replies.push_back(recordReply(n));
      return replies;
    }
    case command::lineRecord:
      // Echoes the record number so the program can match the acknowledgement to its record; a
      // message without one is acknowledged as 0.
      return {{reply::acknowledgement, message.size() > 1 ? message[1] : std::uint8_t{0}}};
    case command::countersFollowed:
      return {{reply::done}};
    default:
      return {};
  }
}

// Gives each text a value that names its number, so the log shows which text was used. Texts 305
// and 306 carry a space because a number is put between them, as in "T305 24 T306".
SessionRig::SessionRig() {
  for (int n : {8, 9, 10, 11, 12, 13, 14, 15, 16, 235}) {
    texts.set(text::Category::text, n, 'T' + std::to_string(n));
  }
  texts.set(text::Category::text, 305, "T305 ");
  texts.set(text::Category::text, 306, " T306");
  texts.languageNumber = 0x0144;
  texts.makeCurrent();
  session.screen = &screen;
}

// The driver runs programLoop() on this object, so it has to go before the other members are
// destroyed.
SessionRig::~SessionRig() { driver.reset(); }

// Without a fetch the link is opened here and the pending restart cancelled, or the first tick
// would start a fetch by itself. Call it before act() or runToEnd(), which use the driver it
// creates.
void SessionRig::start(bool fetchAtStart) {
  if (!fetchAtStart) {
    session.linkRestartPending = false;
    session::openLink(1);
  }
  driver = std::make_unique<sim::Driver>(tm, [this] { programLoop(); });
  driver->start();
}

void SessionRig::programLoop() {
  std::uint32_t lastTick = pc::biosTicks();
  for (;;) {
    if (pc::kbhit()) {
      pc::getch();
      if (pending_) {
        // Moved out and cleared before the call, so the action runs once and may itself queue
        // another.
        auto action = std::move(pending_);
        pending_ = nullptr;
        action();
      }
    }
    const std::uint32_t now = pc::biosTicks();
    // Calls the handler once per change seen, not once per tick: if an action delays for ten
    // ticks, a single call follows.
    if (now != lastTick) {
      lastTick = now;
      session::tickHandler();
    }
  }
}

// The action is stored before the key that makes the loop pick it up. There is one place for it,
// so a second call before the loop has run replaces the first.
void SessionRig::act(std::function<void()> action) {
  pending_ = std::move(action);
  driver->key(' ');
}

void SessionRig::runToEnd() {
  driver->runUntil(
      [this] {
        // A reply slot still in use or bytes still on their way to the program mean that work
        // remains even when no time-out is running.
        const bool slotsFree = std::none_of(session.slots.begin(), session.slots.end(),
                                            [](const session::ReplySlot& s) { return s.inUse; });
        return !session.linkRestartPending && session.timeoutCounter == session::noTimeout && slotsFree &&
               peer.pendingToProgram() == 0;
      },
      "the end of the conversation");
  // Three more ticks give the tick handler the chance to act on anything left over, so that
  // unexpected entries reach the log too.
  driver->advanceTicks(3);
}

// Returns a copy, which a test can keep and compare with the image later. The range must lie
// within the image, as it is not checked.
Bytes SessionRig::imageBytes(std::size_t offset, std::size_t count) const {
  const auto bytes = image.bytes();
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
               bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

}  // namespace sessiontest
