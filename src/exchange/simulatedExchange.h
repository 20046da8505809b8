#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "exchange/exchangeFault.h"
#include "exchange/exchangeProtocol.h"
#include "exchange/factoryImage.h"
#include "exchange/packetFraming.h"
#include "exchange/storedImage.h"

namespace exchange {

struct ExchangeOptions {
  int model = defaultModel;  // 0 to 8
  // The model's default version when absent.
  std::optional<SoftwareVersion> version;
  // Faults in the order they are tried; the first that matches a command
  // acts on it.
  std::vector<Fault> faults;
  // Packets counted from the first byte and never re-aligned, neither after
  // a pause nor when the console opens its line again (see MessageReader).
  bool strictFraming = false;
};

// The exchange's side of the conversation as a state machine on a clock its
// owner supplies: bytes from the console come in with the time they arrived,
// framed replies go out with the time they are due. It holds a whole
// configuration image and charge counters that grow as calls end on its
// lines, keeps what the console writes, and misbehaves on request.
//
// Invariants: the queued output is in order of due time (replies due at the
// same moment keep the order they were made in); the clock never runs
// backwards (an earlier time is taken as the latest seen).
class SimulatedExchange {
 public:
  // Framed bytes for the console and when they are due.
  struct Output {
    Millis due = 0;
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const Output&, const Output&) = default;
  };

  explicit SimulatedExchange(const ExchangeOptions& options = {}, Millis start = 0);
  // An exchange that keeps what it stores in `memory`, which its owner lends
  // for the exchange's lifetime and may read and change between calls, as a
  // test does to look at the exchange with views of its own.
  SimulatedExchange(const ExchangeOptions& options, Millis start,
                    std::span<std::uint8_t, image::size> memory);
  // Not copied: the image views bytes that may be the exchange's own.
  SimulatedExchange(const SimulatedExchange&) = delete;
  SimulatedExchange& operator=(const SimulatedExchange&) = delete;

  // A byte from the console, arriving at `now`.
  void receive(std::uint8_t byte, Millis now);
  void receive(std::span<const std::uint8_t> bytes, Millis now);

  // Lets the clock reach `now`: the calls that end until then add their
  // units to the counters. receive does this first, so a reply carries the
  // counts of the moment its command came in.
  void advanceTo(Millis now);

  void addFault(const Fault& fault) { faults_.push_back(fault); }

  // When the earliest queued output is due; none when nothing is queued.
  std::optional<Millis> nextDue() const;
  // The bytes due at or before `now`, in order; they leave the queue.
  std::vector<std::uint8_t> takeDue(Millis now);
  // Everything queued, each with its due time; the queue is emptied.
  std::vector<Output> takeAll();

  // The configuration and counters the exchange holds now.
  const StoredImage& image() const { return image_; }
  StoredImage& image() { return image_; }
  // The index of the last record a request for the records is answered
  // with: 7 on a small exchange with the long format, 61 on one with trunk
  // cards and no extensions, 63 on every other.
  int lastRecordIndex() const;
  // Every message that came from the console, in order, since the last
  // forgetReceived (a long run forgets them as it goes).
  const std::vector<std::vector<std::uint8_t>>& received() const { return received_; }
  void forgetReceived() { received_.clear(); }

 private:
  struct Answer {
    std::vector<std::vector<std::uint8_t>> messages;  // unframed
    Millis spacing = 0;                               // between the messages' due times
  };

  // `lentMemory`: the first of image::size lent bytes, or null for the own.
  SimulatedExchange(const ExchangeOptions& options, Millis start, std::uint8_t* lentMemory);

  void handle(const std::vector<std::uint8_t>& message);
  // The answer the command gets with no fault; applies what it carries.
  std::optional<Answer> answerTo(const std::vector<std::uint8_t>& message);
  Fault* matchingFault(std::uint8_t code, bool hasAnswer);
  void queue(const Answer& answer, Millis due, const Fault* bytesFault);
  void queueBytes(Millis due, std::vector<std::uint8_t> bytes);

  void takeHeader(std::span<const std::uint8_t> payload);
  std::optional<Answer> takeRecord(std::span<const std::uint8_t> payload);
  void makeCall();

  std::vector<std::uint8_t> headerReply() const;
  std::vector<std::uint8_t> countersReply() const;
  std::vector<std::uint8_t> recordReply(int index) const;

  // The bytes the exchange keeps when none are lent; set before the view.
  ImageBytes ownMemory_{};
  StoredImage image_;
  SoftwareVersion version_;
  std::vector<Fault> faults_;
  MessageReader reader_;
  std::vector<Output> output_;
  std::vector<std::vector<std::uint8_t>> received_;
  // The answer held back by a busy reply until command 10 asks for it.
  std::optional<Answer> heldAnswer_;
  Millis now_ = 0;
  Millis nextCallAt_ = 0;
  std::uint32_t callState_ = 0;
};

}  // namespace exchange
