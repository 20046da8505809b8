#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/backend.h"
#include "sim/simBackend.h"

namespace pc {
class Machine;
}

namespace sim {

// The far end of a COM line on the test machine, controlled by a test or by
// the simulated exchange. Both directions keep the line's timing on the
// virtual clock: a byte takes one frame (start bit, data bits, parity, stop
// bits) at the baud rate the UART was set to, 9600 baud until it is set.
//
// Bytes for the program queue up behind each other and reach the UART one
// frame time apart, the first one frame after it was sent. Faults act on them
// as they arrive: dropped, duplicated or inserted bytes, and silence.
class SerialPeer : public pc::SerialLine {
 public:
  static constexpr std::uint32_t defaultBaud = 9600;

  struct TimedByte {
    Micros at;  // when the program wrote it to the UART
    std::uint8_t byte;
    friend bool operator==(const TimedByte&, const TimedByte&) = default;
  };

  // `port` is the COM port number (1 to 4) of the machine's UART that this
  // line belongs to.
  SerialPeer(SimBackend& backend, pc::Machine& machine, int port);

  // Line side, called by the UART.
  void transmit(std::uint8_t byte) override;
  void configure(const pc::LineSettings& settings) override;
  void setModemControl(bool dtr, bool rts) override;
  bool transmitterIdle() override;
  // "SIM:COMn" unless a test named the line otherwise.
  std::string name() const override { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // What the program sent.
  const std::vector<TimedByte>& sent() const { return sent_; }
  // The bytes sent since the last call.
  std::vector<std::uint8_t> takeSent();
  // Called with each byte the program sends, once its frame has reached this
  // end of the line.
  void onTransmit(std::function<void(std::uint8_t)> handler) { onTransmit_ = std::move(handler); }

  // Line state the program set.
  const std::optional<pc::LineSettings>& settings() const { return settings_; }
  bool dtr() const { return dtr_; }
  bool rts() const { return rts_; }

  // Bytes to the program, starting now or at a later time.
  void send(const std::vector<std::uint8_t>& bytes);
  void send(std::initializer_list<std::uint8_t> bytes) { send(std::vector<std::uint8_t>(bytes)); }
  void send(std::string_view text);
  void sendAt(Micros at, const std::vector<std::uint8_t>& bytes);
  // Bytes queued for the program and not yet delivered.
  std::size_t pendingToProgram() const { return toProgram_.size(); }

  // Faults on the bytes going to the program.
  // The next n bytes are lost on the line (their frame time passes).
  void dropNext(int n) { dropCount_ += n; }
  // The next byte arrives twice, the copy one frame later.
  void duplicateNext() { duplicate_ = true; }
  // `byte` arrives as an extra frame before the next byte sent.
  void insertNext(std::uint8_t byte) { inserts_.push_back(byte); }
  // While silent, every byte that comes due is lost.
  void setSilent(bool silent) { silent_ = silent; }
  // While stalled the transmitter never reports idle, as if the line were
  // held up: the program's send time-out can expire.
  void stallTransmitter(bool stalled) { stalled_ = stalled; }

  // One frame at the current settings, in nanoseconds.
  std::uint64_t frameNanos() const;

 private:
  std::uint64_t nowNanos() const { return backend_.now() * 1000; }
  void scheduleDelivery(std::uint64_t frameStart);
  void deliver();

  // Runs `fn` at `at` unless this line is gone by then.
  void later(Micros at, std::function<void()> fn);

  SimBackend& backend_;
  pc::Machine& machine_;
  int port_;
  std::string name_;
  // Events hold it weakly: a line replaced or destroyed before they fire
  // leaves them harmless.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  std::optional<pc::LineSettings> settings_;
  bool dtr_ = false, rts_ = false;

  std::vector<TimedByte> sent_;
  std::size_t taken_ = 0;
  std::uint64_t transmitterFreeAt_ = 0;  // nanoseconds
  bool stalled_ = false;
  std::function<void(std::uint8_t)> onTransmit_;

  std::deque<std::uint8_t> toProgram_;
  std::uint64_t receiverFreeAt_ = 0;  // nanoseconds: end of the last frame on its way
  bool deliveryScheduled_ = false;
  int dropCount_ = 0;
  bool duplicate_ = false;
  std::deque<std::uint8_t> inserts_;
  bool silent_ = false;
};

}  // namespace sim
