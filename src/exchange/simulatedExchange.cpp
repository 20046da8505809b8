/*
 * Plays the exchange's end of the line. Console bytes pass through the MessageReader, each
 * completed message is applied to and answered from the stored image, and the framed answer waits
 * in a queue sorted by due time until takeDue or takeAll collects it. Each received byte first
 * moves the clock, which also runs the simulated calls. A fault is picked per command in handle,
 * so the code that builds the answers knows nothing of faults.
 */
#include "exchange/simulatedExchange.h"

#include <algorithm>

namespace exchange {

namespace {

// The last record index on a small exchange with the long format, on one
// with trunk cards only, and on every other.
constexpr int lastSmallRecord = 7;
// The last position of the fourth card when cards have eight positions: 24 + 3 * 10 + 7 = 61.
constexpr int lastTrunkOnlyRecord = 61;
constexpr int lastRecord = image::lineCount - 1;

// The calls: a linear congruential sequence picks the line and the units, so
// that every run on the same clock gives the same counts.
constexpr std::uint32_t callSeed = 0x2545F491;
constexpr std::uint32_t callMultiplier = 1664525;
constexpr std::uint32_t callIncrement = 1013904223;
constexpr std::uint32_t maxUnitsPerCall = 6;

// Has to agree with answerTo: a fault for any command acts only on the codes listed here, so an
// answered command left out would be passed over by such faults.
bool getsAnswer(std::uint8_t code) {
  switch (code) {
    case command::countersDone:
    case command::requestHeader:
    case command::requestCounters:
    case command::writeRecord:
    case command::requestRecords:
    case command::continueAfterBusy:
      return true;
    default:
      return false;
  }
}

std::vector<std::uint8_t> refusal() { return {reply::refused, 0}; }

// A reply: its type, then `payload`.
std::vector<std::uint8_t> replyWith(std::uint8_t type, std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> message(1 + payload.size());
  message[0] = type;
  std::copy(payload.begin(), payload.end(), message.begin() + 1);
  return message;
}

}  // namespace

SimulatedExchange::SimulatedExchange(const ExchangeOptions& options, Millis start)
    : SimulatedExchange(options, start, nullptr) {}

SimulatedExchange::SimulatedExchange(const ExchangeOptions& options, Millis start,
                                     std::span<std::uint8_t, image::size> memory)
    : SimulatedExchange(options, start, memory.data()) {}

SimulatedExchange::SimulatedExchange(const ExchangeOptions& options, Millis start, std::uint8_t* lentMemory)
    : image_(lentMemory ? std::span<std::uint8_t, image::size>(lentMemory, image::size)
                        : std::span<std::uint8_t, image::size>(ownMemory_)),
      version_(options.version.value_or(defaultVersion(options.model))),
      faults_(options.faults),
      reader_(options.strictFraming) {
  // The factory image overwrites whatever lent memory held before.
  const ImageBytes factory = factoryImage(options.model, version_);
  std::copy(factory.begin(), factory.end(), image_.bytes().begin());
  now_ = start;
  nextCallAt_ = start + callInterval;
  // The model shifts the seed, so exchanges of different models do not start from the same call
  // state.
  callState_ = callSeed + static_cast<std::uint32_t>(options.model);
}

void SimulatedExchange::receive(std::uint8_t byte, Millis now) {
  advanceTo(now);
  // The reader gets now_ rather than now: a byte stamped earlier than the latest time seen counts
  // as arriving at that latest time.
  if (std::optional<std::vector<std::uint8_t>> message = reader_.push(byte, now_)) handle(*message);
}

void SimulatedExchange::receive(std::span<const std::uint8_t> bytes, Millis now) {
  for (std::uint8_t byte : bytes) receive(byte, now);
}

void SimulatedExchange::advanceTo(Millis now) {
  now_ = std::max(now_, now);
  // A jump over several intervals makes one call for each of them, as if the clock had moved in
  // small steps.
  for (; nextCallAt_ <= now_; nextCallAt_ += callInterval) makeCall();
}

void SimulatedExchange::makeCall() {
  std::vector<int> lines;
  for (int i = 0; i < image::lineCount; ++i) {
    if (image_.lineInUse(i)) lines.push_back(i);
  }
  // The state moves on even when no line is in use, so the sequence depends only on how many
  // intervals have passed. The unsigned arithmetic wraps modulo 2^32.
  callState_ = callState_ * callMultiplier + callIncrement;
  if (lines.empty()) return;
  // The lowest bits of such a sequence repeat after short periods, so the choice of line skips the
  // bottom eight.
  const int line = lines[(callState_ >> 8) % lines.size()];
  // Gives 1 to 6 units: a top byte of 200 leaves 200 % 6 = 2, hence 3 units.
  const std::uint32_t units = 1 + (callState_ >> 24) % maxUnitsPerCall;
  // A counter runs over as the exchange's own 16-bit counter does.
  image_.setChargeCounter(line, static_cast<std::uint16_t>(image_.chargeCounter(line) + units));
}

int SimulatedExchange::lastRecordIndex() const {
  const std::span<const std::uint8_t, image::headerSize> h = image_.header();
  const std::uint8_t lines = h[headerField::lineCount];
  const std::uint8_t type = h[headerField::exchangeType];
  const std::uint8_t cards = h[headerField::cardCount];
  // A small exchange with early software fails hasLongFormat and falls through to lastRecord.
  if ((lines == 3 || lines == 8) && type == 1 && cards == 0 && image_.hasLongFormat()) return lastSmallRecord;
  if (lines == 0 && type == 2 && cards == 4) return lastTrunkOnlyRecord;
  return lastRecord;
}

// Uses up one of the fault's times on a match, whether or not the fault then changes anything.
// With two faults on one command, of 1 and 2 times, the first acts once and the second on the next
// two. The pointer leads into faults_, so it must not be kept across addFault.
Fault* SimulatedExchange::matchingFault(std::uint8_t code, bool hasAnswer) {
  for (Fault& f : faults_) {
    if (f.times == 0) continue;
    const bool matches = f.command == Fault::anyCommand ? hasAnswer : f.command == code;
    if (!matches) continue;
    if (f.times != Fault::always) --f.times;
    return &f;
  }
  return nullptr;
}

void SimulatedExchange::handle(const std::vector<std::uint8_t>& message) {
  // Stored before any fault acts, so received() also shows messages that were refused or ignored.
  received_.push_back(message);
  const std::uint8_t code = message[0];
  const Fault* fault = matchingFault(code, getsAnswer(code));
  Millis due = now_ + answerDelay;

  // Refusing comes before answerTo, so a refused write leaves the image unchanged. The other
  // faults come after it and spoil only the reply.
  if (fault && fault->kind == FaultKind::refuse) {
    queue({{refusal()}, 0}, due, nullptr);
    return;
  }
  std::optional<Answer> answer = answerTo(message);
  const Fault* bytesFault = nullptr;
  if (fault) {
    switch (fault->kind) {
      case FaultKind::silent:
        // The command has taken effect by now; only its answer is lost, including a held answer
        // that command 10 has just taken out.
        return;
      case FaultKind::unknownReply:
        answer = Answer{{{static_cast<std::uint8_t>(fault->value)}}, 0};
        break;
      case FaultKind::busy:
        // Command 10 brings what was held back; a command without an answer
        // leaves command 10 to bring the header.
        heldAnswer_ = std::move(answer);
        // When the busy fault hits command 10 itself, answerTo has taken out the held answer and
        // the line above puts it back, so it survives repeated busy replies.
        answer = Answer{{{reply::busy}}, 0};
        break;
      case FaultKind::delay:
        // Shifts all messages of the answer together; their spacing stays.
        due += static_cast<Millis>(fault->value);
        break;
      case FaultKind::dropByte:
      case FaultKind::duplicateByte:
        bytesFault = fault;
        break;
      // Already returned above.
      case FaultKind::refuse:
        break;
    }
  }
  if (answer) queue(*answer, due, bytesFault);
}

std::optional<SimulatedExchange::Answer> SimulatedExchange::answerTo(
    const std::vector<std::uint8_t>& message) {
  const std::span<const std::uint8_t> payload = std::span(message).subspan(1);
  switch (message[0]) {
    case command::countersDone:
      return Answer{{{reply::done}}, 0};
    case command::requestHeader:
      return Answer{{headerReply()}, 0};
    case command::writeCounters: {
      const std::span<std::uint8_t, image::countersSize> counters = image_.counters();
      std::copy_n(payload.begin(), std::min(payload.size(), counters.size()), counters.begin());
      return std::nullopt;
    }
    case command::requestCounters:
      return Answer{{countersReply()}, 0};
    case command::writeRecord:
      return takeRecord(payload);
    case command::requestRecords: {
      Answer answer{{}, recordInterval};
      // All records are copied now, so a write that arrives while they are still queued does not
      // change them.
      for (int i = 0; i <= lastRecordIndex(); ++i) answer.messages.push_back(recordReply(i));
      return answer;
    }
    case command::writeHeader:
      takeHeader(payload);
      return std::nullopt;
    case command::continueAfterBusy:
      if (heldAnswer_) {
        std::optional<Answer> held = std::move(heldAnswer_);
        // Moving from an optional leaves it engaged; without the reset a second command 10 would
        // find an emptied answer instead of getting the header.
        heldAnswer_.reset();
        return held;
      }
      return Answer{{headerReply()}, 0};
    case command::factoryReset:
      image_.factoryReset();
      return std::nullopt;
    default:
      // The end of a send, the closing message and codes this exchange does
      // not know get no answer.
      return std::nullopt;
  }
}

void SimulatedExchange::takeHeader(std::span<const std::uint8_t> payload) {
  // A short header leaves the long header's bytes as they were. The software
  // version is the exchange's own, whatever the console sends.
  const std::span<std::uint8_t, image::headerSize> header = image_.header();
  std::copy_n(payload.begin(), std::min(payload.size(), header.size()), header.begin());
  // Must follow the copy, which overwrites the version bytes whenever the payload reaches them.
  // hasLongFormat reads them to choose the reply sizes.
  image_.setVersion(version_);
}

std::optional<SimulatedExchange::Answer> SimulatedExchange::takeRecord(
    std::span<const std::uint8_t> payload) {
  if (payload.empty() || payload[0] >= image::lineCount) return Answer{{refusal()}, 0};
  const std::uint8_t index = payload[0];
  const std::span<std::uint8_t, image::recordSize> record = image_.record(index);
  // The copy includes the index byte, which is also byte 0 of the record. A short record of 18
  // bytes leaves bytes 18 to 20 as they were.
  std::copy_n(payload.begin(), std::min(payload.size(), record.size()), record.begin());
  return Answer{{{reply::recordTaken, index}}, 0};
}

std::vector<std::uint8_t> SimulatedExchange::headerReply() const {
  const std::size_t size = image_.hasLongFormat() ? image::headerSize : image::shortHeaderSize;
  return replyWith(reply::header, image_.header().first(size));
}

std::vector<std::uint8_t> SimulatedExchange::countersReply() const {
  return replyWith(reply::counters, image_.counters());
}

std::vector<std::uint8_t> SimulatedExchange::recordReply(int index) const {
  const std::size_t size = image_.hasLongFormat() ? image::recordSize : image::shortRecordSize;
  std::vector<std::uint8_t> message = replyWith(reply::record, image_.record(index).first(size));
  // Byte 0 is the reply type, so this is the record's index byte; the reply names the right record
  // whatever the image holds there.
  message[1] = static_cast<std::uint8_t>(index);
  return message;
}

void SimulatedExchange::queue(const Answer& answer, Millis due, const Fault* bytesFault) {
  // The fault's byte position counts through the framed answer as a whole.
  std::size_t offset = 0;
  for (std::size_t k = 0; k < answer.messages.size(); ++k) {
    std::vector<std::uint8_t> wire = frameMessage(answer.messages[k]);
    // Taken before the fault changes the length, so positions refer to the undamaged bytes. With
    // messages framed to 8 and 4 bytes, value 9 hits the second byte of the second message. A
    // value outside the answer changes nothing.
    const std::size_t size = wire.size();
    if (bytesFault && bytesFault->value >= 0 && static_cast<std::size_t>(bytesFault->value) >= offset &&
        static_cast<std::size_t>(bytesFault->value) < offset + size) {
      const auto at = wire.begin() + static_cast<std::ptrdiff_t>(bytesFault->value - offset);
      if (bytesFault->kind == FaultKind::dropByte) {
        wire.erase(at);
      } else {
        const std::uint8_t twice = *at;
        wire.insert(at, twice);
      }
    }
    offset += size;
    queueBytes(due + k * answer.spacing, std::move(wire));
  }
}

void SimulatedExchange::queueBytes(Millis due, std::vector<std::uint8_t> bytes) {
  // upper_bound places equal due times after those already queued, which keeps the messages of an
  // answer with spacing 0 in order.
  const auto at = std::upper_bound(output_.begin(), output_.end(), due,
                                   [](Millis d, const Output& o) { return d < o.due; });
  output_.insert(at, Output{due, std::move(bytes)});
}

std::optional<Millis> SimulatedExchange::nextDue() const {
  if (output_.empty()) return std::nullopt;
  return output_.front().due;
}

std::vector<std::uint8_t> SimulatedExchange::takeDue(Millis now) {
  std::vector<std::uint8_t> bytes;
  auto it = output_.begin();
  // Stops at the first later entry, which relies on the queue's order. The exchange's clock does
  // not move here.
  for (; it != output_.end() && it->due <= now; ++it)
    bytes.insert(bytes.end(), it->bytes.begin(), it->bytes.end());
  output_.erase(output_.begin(), it);
  return bytes;
}

std::vector<SimulatedExchange::Output> SimulatedExchange::takeAll() {
  std::vector<Output> all;
  all.swap(output_);
  return all;
}

}  // namespace exchange
