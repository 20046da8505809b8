#pragma once

#include <cstdint>

#include "link/link.h"

namespace monitor {

// Monitor channel messages are 6 bytes on channel 0 of the link: the type
// byte, a sub-command and two 16-bit arguments, low byte first.
constexpr std::uint8_t monitorMessageType = 0xDD;
constexpr std::uint8_t closingSubCommand = 1;
constexpr std::uint16_t monitorMessageSize = 6;

// A growable byte buffer in which a monitor message is built. The storage is
// far memory, taken at construction and given back at destruction.
// Invariant: count() <= capacity().
class MonitorMessage {
 public:
  // Takes `capacity` bytes. Without the memory the process ends: the message
  // "Out of Memory in <Msg>." goes to standard output, with exit code 1.
  explicit MonitorMessage(std::uint16_t capacity);
  ~MonitorMessage();
  MonitorMessage(const MonitorMessage&) = delete;
  MonitorMessage& operator=(const MonitorMessage&) = delete;

  // Appends `byte`; ignored once the buffer is full.
  void appendByte(std::uint8_t byte);
  // Appends `word` low byte first; ignored unless both bytes fit.
  void appendWord(std::uint16_t word);
  // Sends the bytes so far on channel 0 of the link, through a 256-byte
  // transmit buffer; gives linkSend's result.
  serial::SendResult send() const;

  const std::uint8_t* data() const { return data_; }
  std::uint16_t count() const { return count_; }
  std::uint16_t capacity() const { return capacity_; }

 private:
  std::uint8_t* data_ = nullptr;
  std::uint16_t count_ = 0;
  std::uint16_t capacity_ = 0;
};

// Tells the exchange that the console is leaving: DD 01 00 00 00 00. Nothing
// waits for an answer. Sends nothing when the active link is not open or a
// message was left unfinished on it, and, like every message, nothing after
// a third request to stop.
void sendClosingMessage();

}  // namespace monitor
