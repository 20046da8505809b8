#include "monitor/monitorMessage.h"

#include <algorithm>
#include <array>
#include <string>

#include "link/link.h"
#include "pc/dos.h"
#include "pc/fatalExit.h"
#include "support/exitCodes.h"

namespace monitor {

namespace {

constexpr std::size_t transmitBufferSize = 256;
constexpr const char* ownerName = "Msg";
[[noreturn]] void outOfMemory() {
  pc::fatalExit(std::string("Out of Memory in <") + ownerName + ">.", exitCode::console::failure,
                pc::MessageStream::standardOutput);
}

}  // namespace

MonitorMessage::MonitorMessage(std::uint16_t capacity) : capacity_(capacity) {
  data_ = static_cast<std::uint8_t*>(pc::farmalloc(capacity));
  if (!data_) outOfMemory();
}

MonitorMessage::~MonitorMessage() { pc::farfree(data_); }

void MonitorMessage::appendByte(std::uint8_t byte) {
  if (count_ < capacity_) data_[count_++] = byte;
}

void MonitorMessage::appendWord(std::uint16_t word) {
  if (int{count_} < int{capacity_} - 1) {
    data_[count_++] = static_cast<std::uint8_t>(word & 0xFF);
    data_[count_++] = static_cast<std::uint8_t>(word >> 8);
  }
}

serial::SendResult MonitorMessage::send() const {
  // The link refuses messages anywhere near this long, so cutting one to the
  // buffer loses nothing that could have been sent.
  std::array<std::uint8_t, transmitBufferSize> transmitBuffer{};
  const std::size_t length = std::min<std::size_t>(count_, transmitBuffer.size());
  std::copy_n(data_, length, transmitBuffer.begin());
  return serial::linkSend(serial::outgoing0, transmitBuffer.data(), static_cast<int>(length));
}

void sendClosingMessage() {
  // Joined to what the exchange got of a message left unfinished, the
  // closing message would make it take a wreck.
  if (!serial::Link::hasCurrent()) return;
  const serial::Link& link = serial::Link::current();
  if (!link.open || link.messageUnfinished) return;
  MonitorMessage message(monitorMessageSize);
  message.appendByte(monitorMessageType);
  message.appendByte(closingSubCommand);
  message.appendWord(0);
  message.appendWord(0);
  // Nobody waits for an answer, so a message that did not go out changes
  // nothing for the leaving console.
  static_cast<void>(message.send());
}

}  // namespace monitor
