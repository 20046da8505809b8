#include "sim/serialPeer.h"

#include <algorithm>

#include "pc/machine.h"

namespace sim {

namespace {
constexpr std::uint64_t nanosPerSecond = 1'000'000'000;

// The first whole microsecond at or after `nanos`.
Micros ceilMicros(std::uint64_t nanos) { return (nanos + 999) / 1000; }
}  // namespace

SerialPeer::SerialPeer(SimBackend& backend, pc::Machine& machine, int port)
    : backend_(backend), machine_(machine), port_(port), name_("SIM:COM" + std::to_string(port)) {}

std::uint64_t SerialPeer::frameNanos() const {
  std::uint32_t baud = defaultBaud;
  int bits = 10;  // start, 8 data, stop
  if (settings_ && settings_->baud) {
    baud = settings_->baud;
    bits = 1 + settings_->dataBits + (settings_->parity == 'N' ? 0 : 1) + settings_->stopBits;
  }
  return bits * nanosPerSecond / baud;
}

void SerialPeer::transmit(std::uint8_t byte) {
  sent_.push_back({backend_.now(), byte});
  // A byte written while an earlier one is still on the line follows it.
  transmitterFreeAt_ = std::max(transmitterFreeAt_, nowNanos()) + frameNanos();
  if (onTransmit_) {
    later(ceilMicros(transmitterFreeAt_), [this, byte] {
      if (onTransmit_) onTransmit_(byte);
    });
  }
}

void SerialPeer::configure(const pc::LineSettings& settings) { settings_ = settings; }

void SerialPeer::setModemControl(bool dtr, bool rts) {
  dtr_ = dtr;
  rts_ = rts;
}

bool SerialPeer::transmitterIdle() { return !stalled_ && nowNanos() >= transmitterFreeAt_; }

std::vector<std::uint8_t> SerialPeer::takeSent() {
  std::vector<std::uint8_t> bytes;
  for (; taken_ < sent_.size(); ++taken_) bytes.push_back(sent_[taken_].byte);
  return bytes;
}

void SerialPeer::send(const std::vector<std::uint8_t>& bytes) {
  toProgram_.insert(toProgram_.end(), bytes.begin(), bytes.end());
  // A line that was quiet starts a frame now; otherwise the bytes follow
  // the frames already on their way.
  if (!deliveryScheduled_ && !toProgram_.empty()) scheduleDelivery(std::max(receiverFreeAt_, nowNanos()));
}

void SerialPeer::send(std::string_view text) { send(std::vector<std::uint8_t>(text.begin(), text.end())); }

void SerialPeer::sendAt(Micros at, const std::vector<std::uint8_t>& bytes) {
  later(at, [this, bytes] { send(bytes); });
}

void SerialPeer::later(Micros at, std::function<void()> fn) {
  backend_.schedule(at, [alive = std::weak_ptr<bool>(alive_), fn = std::move(fn)] {
    if (!alive.expired()) fn();
  });
}

void SerialPeer::scheduleDelivery(std::uint64_t frameStart) {
  receiverFreeAt_ = frameStart + frameNanos();
  deliveryScheduled_ = true;
  later(ceilMicros(receiverFreeAt_), [this] { deliver(); });
}

void SerialPeer::deliver() {
  deliveryScheduled_ = false;
  if (toProgram_.empty()) return;
  // This frame carries an inserted byte, a duplicate or the next byte; the
  // faults decide whether the UART sees it.
  std::optional<std::uint8_t> byte;
  if (!inserts_.empty()) {
    byte = inserts_.front();
    inserts_.pop_front();
  } else if (duplicate_) {
    duplicate_ = false;
    byte = toProgram_.front();  // stays queued: it comes again in the next frame
  } else {
    byte = toProgram_.front();
    toProgram_.pop_front();
    if (dropCount_ > 0) {
      --dropCount_;
      byte.reset();
    }
  }
  if (silent_) byte.reset();
  if (byte) {
    if (pc::Uart8250* uart = machine_.com(port_)) uart->receive(*byte);
  }
  // The next frame starts where this one ended, not at the whole
  // microsecond the event fired at.
  if (!toProgram_.empty()) scheduleDelivery(receiverFreeAt_);
}

}  // namespace sim
