#include "session/session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/imageLayout.h"
#include "monitor/monitorMessage.h"
#include "pc/dos.h"
#include "session/protocol.h"
#include "settings/settings.h"
#include "text/textTable.h"

namespace session {

namespace {

// Every opening reads the port table and the selected port from the
// program's settings, which the command line and the settings menu change.
const settings::Settings& portSettings() { return settings::Settings::current(); }

int selectedPort() { return portSettings().selectedPort; }

std::string textOf(int n) {
  const char* t = text::text(n);
  return t ? std::string(t) : std::string();
}

// The conversation does not act on linkSend's result on purpose: a message
// that found no room or a stalled transmitter shows as a missing reply, and
// the time-out repeats the command or reports the silent exchange. Only the
// header's result is kept, to tell what the exchange holds after a send that
// stopped.
serial::SendResult send(const std::uint8_t* bytes, int length) {
  return serial::linkSend(serial::outgoing0, bytes, length);
}

void sendByte(std::uint8_t code) { static_cast<void>(send(&code, 1)); }

// Shows `text` in the session's one status box: a box already up is reused,
// so that a command sent while another operation runs never stacks a second
// box.
void showStatus(Session& s, const std::string& text) {
  if (s.statusShown) {
    if (s.screen) s.screen->updateStatus(text);
  } else {
    if (s.screen) s.screen->openStatus(text);
    s.statusShown = true;
  }
}

void showMessage(Session& s, int textNumber) {
  if (s.screen) s.screen->message(textOf(textNumber));
}

void enableEntry(Session& s, Entry entry, bool enabled) {
  if (s.screen) s.screen->setEntryEnabled(entry, enabled);
}

// An operation runs while its status box is up or its time-out counts.
bool operationRuns(const Session& s) { return s.statusShown || s.timeoutCounter != noTimeout; }

// Ends the running operation: no time-out, no status box.
void stopOperation(Session& s) {
  s.timeoutCounter = noTimeout;
  if (s.statusShown) {
    if (s.screen) s.screen->closeStatus();
    s.statusShown = false;
  }
}

// The end of a fetch that brought every record it awaited, and of one that
// failed with records missing: the charges entries and window show the
// counters that came, and the configuration window what the image holds.
void showFetchedImage(Session& s) {
  s.recordsAwaited = false;
  enableEntry(s, Entry::lineCharge, true);
  enableEntry(s, Entry::resetCounters, true);
  enableEntry(s, Entry::chargeReport, true);
  if (s.screen) {
    s.screen->openWindow(Window::charges);
    s.screen->refreshWindow(Window::charges);
    s.screen->markChanged(Window::configuration);
  }
}

// The records a fetch awaits, 0 to lastExpectedRecord, as a set.
std::bitset<config::lineCount> expectedRecords(const config::ExchangeImage& image) {
  std::bitset<config::lineCount> expected;
  for (int n = 0; n <= lastExpectedRecord(image); ++n) expected.set(static_cast<std::size_t>(n));
  return expected;
}

// A reply of a length other than the exchange sends for its type is the
// wreck of a message: the link groups bytes into packets only by counting, so
// a byte lost, doubled or added on the line joins parts of messages or shifts
// bytes within one. Its bytes are not taken; the time-out repeats the command
// on a re-opened link, which realigns the packets.
bool hasLength(const ReplySlot& slot, std::size_t payload) { return slot.length == 1 + payload; }

std::size_t headerReplySize(const ReplySlot& slot) {
  const config::ConstImageHeader header(
      std::span<const std::uint8_t, config::headerSize>(slot.data.begin() + 1, config::headerSize));
  return header.hasLongFormat() ? config::headerSize : config::shortHeaderSize;
}

void handleHeader(Session& s, const ReplySlot& slot) {
  config::ExchangeImage& image = s.image;
  // A header during a write would replace what is being written.
  if (s.writing != Writing::none) return;
  if (s.statusShown && !hasLength(slot, headerReplySize(slot))) return;
  if (s.statusShown) {
    stopOperation(s);
    auto header = image.header().bytes();
    std::copy_n(slot.data.begin() + 1, config::shortHeaderSize, header.begin());
    // The header just received decides whether the long part came with it.
    if (image.hasLongFormat()) std::copy_n(slot.data.begin() + 1, config::headerSize, header.begin());
    if (s.screen) {
      s.screen->applyModeRules();
      s.screen->setEntryEnabled(Entry::cardVariant, false);
      s.screen->markChanged(Window::configuration);
      s.screen->markChanged(Window::charges);
      s.screen->showExchangeInfo();
    }
    sendCommand(command::counters);
  }
  image.offline = false;
  enableEntry(s, Entry::send, true);
  enableEntry(s, Entry::exchangeModel, isSmallSendExchange(image));
}

void keepRecorderFailure(Session& s, std::optional<std::string> failure) {
  if (!failure || s.recorderFailed) return;
  s.recorderFailed = true;
  s.recorderMessage = std::move(*failure);
}

void handleCounters(Session& s, const ReplySlot& slot) {
  if (!s.statusShown || s.writing != Writing::none ||
      !hasLength(slot, config::lineCount * config::counterSize))
    return;
  auto counters = s.image.counterBytes();
  std::copy_n(slot.data.begin() + 1, config::lineCount * config::counterSize, counters.begin());
  // A second counters reply of a fetch (a late one and the answer to the
  // repeated request both come) brings counters as good as the first; the
  // record stream the first one asked for runs on undisturbed.
  if (s.recordsAwaited) return;
  stopOperation(s);
  if (s.countersOnly) {
    if (s.screen) s.screen->markChanged(Window::charges);
    s.countersOnly = false;
  } else {
    sendCommand(command::records);
  }
  if (s.recorder) keepRecorderFailure(s, s.recorder->countersRead(s.image));
}

// Records come in any order and may come twice: a stream that arrives late
// and the one its repeated request brought overlap, and a repeat carries the
// same bytes. The fetch ends with the first moment every awaited record is
// there; a record lost in one stream is brought by the repetition's.
void handleRecord(Session& s, const ReplySlot& slot) {
  const int n = slot.data[1];
  if (!s.statusShown || !s.recordsAwaited || n >= config::lineCount) return;
  const std::size_t size = s.image.hasLongFormat() ? config::recordSize : config::shortRecordFromExchange;
  if (!hasLength(slot, size)) return;
  auto record = s.image.record(n).bytes();
  std::copy_n(slot.data.begin() + 1, size, record.begin());
  s.arrivedRecords.set(static_cast<std::size_t>(n));
  const auto expected = expectedRecords(s.image);
  if ((s.arrivedRecords & expected) != expected) return;
  stopOperation(s);
  showFetchedImage(s);
}

// Only a running send answers an acknowledgement: one that comes unasked
// (late, from an earlier run, or made of the bytes of a wreck) is released.
void handleAcknowledgement(Session& s, const ReplySlot& slot) {
  if (s.writing != Writing::send) return;
  const int n = slot.data[1];
  const int last = recordsToSend(s.image);
  if (n < last) s.lastAcknowledged = std::max(s.lastAcknowledged, n);
  if (n == last - 1) {
    s.writing = Writing::none;
    // After a request to stop the end of the send does not go out, and the
    // changes stay marked as not yet with the exchange.
    if (stopRequested()) return;
    sendCommand(command::endOfRecords);
    if (s.statusShown) stopOperation(s);
    s.image.modified = false;
  } else if (n + 1 < config::lineCount) {
    // The exchange asks for the record after the one it took.
    sendLineRecord(n + 1);
  }
  // An acknowledgement of a record at or beyond the image's last one has no
  // next record to answer with.
}

void handleReply(Session& s, const ReplySlot& slot) {
  switch (slot.data[0]) {
    case reply::done:
      if (s.writing != Writing::counters) break;
      s.writing = Writing::none;
      if (s.statusShown) stopOperation(s);
      break;
    case reply::wait:
      if (!operationRuns(s)) break;
      s.timeoutCounter = noTimeout;
      sendCommand(command::goOn);
      break;
    case reply::refusal:
      if (slot.data[1] == 0 && operationRuns(s)) {
        s.writing = Writing::none;
        stopOperation(s);
        s.countersOnly = false;
        s.recordsAwaited = false;
        showMessage(s, textNumber::refused);
      }
      break;
    case reply::counters:
      handleCounters(s, slot);
      break;
    case reply::record:
      handleRecord(s, slot);
      break;
    case reply::header:
      handleHeader(s, slot);
      break;
    case reply::acknowledgement:
      handleAcknowledgement(s, slot);
      break;
    case monitor::monitorMessageType:
      // Monitor channel messages are only released.
      break;
    default:
      showMessage(s, textNumber::unknownReply);
      break;
  }
}

void timeoutStep(Session& s) {
  if (s.timeoutCounter == noTimeout) return;
  --s.timeoutCounter;
  if (s.timeoutCounter > 0) return;
  stopOperation(s);
  // The user asked to stop: no repetition, and no word of a silent exchange.
  if (stopRequested()) {
    s.writing = Writing::none;
    return;
  }
  if (!s.retried && s.lastCommand != 0) {
    s.retried = true;
    openLink(selectedPort());
    if (s.lastCommand == command::lineRecord) {
      sendLineRecord(s.lastRecordIndex);
    } else {
      sendCommand(s.lastCommand);
    }
  } else {
    s.retried = false;
    s.countersOnly = false;
    s.writing = Writing::none;
    showMessage(s, textNumber::noAnswer);
    enableEntry(s, Entry::cardVariant, true);
    enableEntry(s, Entry::exchangeModel, true);
    // A record stream that stays incomplete still leaves the counters that
    // came and the records that arrived to be seen; missingRecords names the
    // others, which hold what they held before.
    if (s.recordsAwaited) showFetchedImage(s);
  }
}

}  // namespace

bool isSmallSendExchange(const config::ExchangeImage& image) {
  const auto header = image.header();
  return (header.lineCount() == 3 || header.lineCount() == 8) && header.exchangeType() == 1 &&
         header.cardCount() == 0;
}

int recordsToSend(const config::ExchangeImage& image) {
  return isSmallSendExchange(image) ? smallExchangeRecords : config::lineCount;
}

int lastExpectedRecord(const config::ExchangeImage& image) {
  const auto header = image.header();
  if (isSmallSendExchange(image) && image.hasLongFormat()) return smallExchangeRecords - 1;
  if (header.lineCount() == 0 && header.exchangeType() == 2 && header.cardCount() == 4)
    return fourCardLastRecord;
  return config::lineCount - 1;
}

bool stopRequested() { return pc::machine().stopRequests() > 0; }

int arrivedRecordCount(const Session& session) {
  return static_cast<int>((session.arrivedRecords & expectedRecords(session.image)).count());
}

std::vector<int> missingRecords(const Session& session) {
  std::vector<int> missing;
  for (int n = 0; n <= lastExpectedRecord(session.image); ++n) {
    if (!session.arrivedRecords.test(static_cast<std::size_t>(n))) missing.push_back(n);
  }
  return missing;
}

void sendCommand(int code) {
  Session& s = Session::current();
  if (stopRequested()) return;
  switch (code) {
    case command::configuration:
      // A full fetch begins (or its first request is repeated, before any
      // record could come): nothing has arrived, and its counters reply goes
      // on to the records.
      s.arrivedRecords.reset();
      s.recordsAwaited = false;
      s.countersOnly = false;
      s.writing = Writing::none;
      openLink(selectedPort());
      showStatus(s, textOf(textNumber::fetchingConfiguration));
      sendByte(command::configuration);
      s.timeoutCounter = replyTicks;
      break;
    case command::writeCounters: {
      s.recordsAwaited = false;
      s.writing = Writing::counters;
      showStatus(s, textOf(textNumber::writingCounters));
      std::array<std::uint8_t, 1 + config::lineCount * config::counterSize> message{};
      message[0] = command::writeCounters;
      const auto counters = s.image.counterBytes();
      std::copy_n(counters.begin(), message.size() - 1, message.begin() + 1);
      static_cast<void>(send(message.data(), static_cast<int>(message.size())));
      if (!stopRequested()) sendByte(command::countersFollowed);
      s.timeoutCounter = replyTicks;
      // A repetition after a time-out records the same reset again, which
      // changes no count.
      if (s.recorder) keepRecorderFailure(s, s.recorder->countersWritten(s.image));
      break;
    }
    case command::counters:
      s.recordsAwaited = false;
      s.writing = Writing::none;
      openLink(selectedPort());
      showStatus(s, textOf(textNumber::fetchingCounters));
      sendByte(command::counters);
      s.timeoutCounter = replyTicks;
      break;
    case command::records:
      // Records that arrived before (from a stream the time-out repeats)
      // stay counted.
      s.recordsAwaited = true;
      s.writing = Writing::none;
      showStatus(s, textOf(textNumber::fetchingRecords));
      sendByte(command::records);
      s.timeoutCounter = streamTicks;
      break;
    case command::goOn:
      sendByte(command::goOn);
      s.timeoutCounter = streamTicks;
      // The exchange asked for patience; repeating 10 would not help.
      s.lastCommand = 0;
      return;
    case command::lineRecord:
      sendLineRecord(s.lastRecordIndex);
      return;
    case command::header:
      sendHeader();
      return;
    case command::countersFollowed:
    case command::reset:
    case command::endOfRecords:
      sendByte(static_cast<std::uint8_t>(code));
      break;
    default:
      return;
  }
  s.lastCommand = code;
}

void sendLineRecord(int lineIndex) {
  Session& s = Session::current();
  if (lineIndex < 0 || lineIndex >= config::lineCount || stopRequested()) return;
  s.recordsAwaited = false;
  showStatus(s, textOf(textNumber::sendingLineBefore) + std::to_string(config::lineNumber(lineIndex)) +
                    textOf(textNumber::sendingLineAfter));
  auto record = s.image.record(lineIndex).bytes();
  record[config::record::index] = static_cast<std::uint8_t>(lineIndex);
  const std::size_t size = s.image.hasLongFormat() ? config::recordSize : config::shortRecordToExchange;
  std::array<std::uint8_t, 1 + config::recordSize> message{};
  message[0] = command::lineRecord;
  std::copy_n(record.begin(), size, message.begin() + 1);
  static_cast<void>(send(message.data(), static_cast<int>(1 + size)));
  s.lastRecordIndex = lineIndex;
  s.lastCommand = command::lineRecord;
  s.timeoutCounter = recordTicks;
}

void sendHeader() {
  Session& s = Session::current();
  if (stopRequested()) return;
  s.recordsAwaited = false;
  showStatus(s, textOf(textNumber::sendingHeader));
  const auto header = s.image.header().bytes();
  const std::size_t size = s.image.hasLongFormat() ? config::headerSize : config::shortHeaderSize;
  std::array<std::uint8_t, 1 + config::headerSize> message{};
  message[0] = command::header;
  std::copy_n(header.begin(), size, message.begin() + 1);
  s.headerSent = send(message.data(), static_cast<int>(1 + size)) == serial::SendResult::queued;
  s.lastCommand = command::header;
}

void openLink(int port) {
  Session& s = Session::current();
  serial::linkOpen(s.link, portSettings().ports, port, replyCallback, s.receiveBuffer.data(),
                   static_cast<std::uint16_t>(s.receiveBuffer.size()), s.sendQueueStorage.data(),
                   static_cast<std::uint16_t>(s.sendQueueStorage.size()), nullptr, 0,
                   s.receiveQueueStorage.data(), static_cast<std::uint16_t>(s.receiveQueueStorage.size()),
                   nullptr, 0);
}

void replyCallback(int length) {
  if (!Session::hasCurrent()) return;
  Session& s = Session::current();
  for (ReplySlot& slot : s.slots) {
    if (slot.inUse) continue;
    const std::size_t count =
        std::min({static_cast<std::size_t>(std::max(length, 0)), slot.data.size(), s.receiveBuffer.size()});
    std::copy_n(s.receiveBuffer.begin(), count, slot.data.begin());
    // Bytes beyond the message read as 0, never as an older message's.
    std::fill(slot.data.begin() + static_cast<std::ptrdiff_t>(count), slot.data.end(), std::uint8_t{0});
    slot.length = static_cast<std::uint8_t>(count);
    slot.inUse = true;
    return;
  }
  // All ten slots busy: the message is lost and the time-out will notice.
}

void freeAllSlots() {
  for (ReplySlot& slot : Session::current().slots) slot.inUse = false;
}

void fetchConfiguration() {
  Session& s = Session::current();
  if (stopRequested()) return;
  if (s.image.modified) {
    const bool yes = s.screen && s.screen->confirm(textOf(textNumber::discardChanges));
    if (!yes) return;
  }
  s.retried = false;
  sendCommand(command::configuration);
}

void sendConfiguration() {
  Session& s = Session::current();
  if (stopRequested()) return;
  s.retried = false;
  s.headerSent = false;
  s.lastAcknowledged = -1;
  s.writing = Writing::send;
  s.image.header().setLanguageNumber(text::languageNumber());
  sendHeader();
  // A stop while the header went out leaves no record acknowledgement to
  // wait for.
  if (stopRequested()) {
    s.writing = Writing::none;
    stopOperation(s);
    return;
  }
  sendLineRecord(0);
}

void tickHandler() {
  Session& s = Session::current();
  if (s.tickBusy) return;
  s.tickBusy = true;

  if (s.linkRestartPending) {
    openLink(selectedPort());
    s.linkRestartPending = false;
    s.retried = false;
    sendCommand(command::configuration);
  }
  if (s.screen) s.screen->runRequests();
  for (ReplySlot& slot : s.slots) {
    if (!slot.inUse) continue;
    handleReply(s, slot);
    slot.inUse = false;
  }
  if (s.screen) s.screen->redrawChanged();
  timeoutStep(s);
  if (!s.recorderMessage.empty() && !s.statusShown && s.screen) {
    const std::string message = std::move(s.recorderMessage);
    s.recorderMessage.clear();
    s.screen->message(message);
  }

  s.tickBusy = false;
}

}  // namespace session
