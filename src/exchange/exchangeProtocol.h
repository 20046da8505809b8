#pragma once

#include <cstddef>
#include <cstdint>

// The exchange's side of the serial conversation: the codes it understands,
// the replies it gives and the pace at which it works. The exchange speaks
// the wire format from its own code, so that a fault shared with the
// console's link layer cannot hide in a test where both sides meet.

namespace exchange {

// The exchange's clock, in milliseconds from an origin its owner chooses.
using Millis = std::uint64_t;

// Commands: the first byte of a message from the console.
namespace command {
inline constexpr std::uint8_t countersDone = 1;        // follows 5; answered with reply::done
inline constexpr std::uint8_t requestHeader = 2;       // answered with reply::header
inline constexpr std::uint8_t writeCounters = 5;       // 128 counter bytes follow
inline constexpr std::uint8_t requestCounters = 6;     // answered with reply::counters
inline constexpr std::uint8_t writeRecord = 7;         // a line record follows, its index first
inline constexpr std::uint8_t requestRecords = 8;      // answered with one reply::record per record
inline constexpr std::uint8_t writeHeader = 9;         // the header follows
inline constexpr std::uint8_t continueAfterBusy = 10;  // the console's answer to reply::busy
inline constexpr std::uint8_t factoryReset = 11;
inline constexpr std::uint8_t endOfSend = 12;
inline constexpr std::uint8_t monitor = 0xDD;  // a monitor channel message, such as the closing one
// The monitor sub-command (second byte) of the message a console sends as it
// ends: DD 01 00 00 00 00.
inline constexpr std::uint8_t closingSubCommand = 1;
}  // namespace command

// Replies: the first byte of a message from the exchange.
namespace reply {
inline constexpr std::uint8_t done = 17;
inline constexpr std::uint8_t busy = 18;
inline constexpr std::uint8_t refused = 19;  // payload 0: the console gives up the operation
inline constexpr std::uint8_t counters = 21;
inline constexpr std::uint8_t record = 22;
inline constexpr std::uint8_t header = 23;
inline constexpr std::uint8_t recordTaken = 24;  // payload: the index of the record taken
// A type the console does not know, for the unknown-reply fault.
inline constexpr std::uint8_t unknownDefault = 99;
}  // namespace reply

// The 4-byte packet: a header byte (payload count in bits 0 to 2, channel in
// bit 6, last packet of a message in bit 7) and three payload bytes, those
// beyond the count 0.
namespace packet {
inline constexpr std::size_t size = 4;
inline constexpr std::size_t payloadSize = 3;
inline constexpr std::uint8_t countMask = 0x07;
inline constexpr std::uint8_t channelBit = 0x40;
inline constexpr std::uint8_t lastBit = 0x80;
}  // namespace packet

// The longest message either side carries; bytes beyond it are dropped.
inline constexpr std::size_t maxMessageSize = 196;

// Pace. A reply is due this long after the command's last byte came in.
inline constexpr Millis answerDelay = 20;
// The line records of one request follow each other this far apart: 64
// records take under three seconds, far inside the console's 400 ticks.
inline constexpr Millis recordInterval = 40;
// The console pauses 40 ms before each byte it sends and re-opens its line
// only after a time-out of at least 40 ticks (2.2 s). A pause longer than this
// before a byte therefore marks a fresh start: the byte begins a new packet
// and a new message, whatever was gathered before.
inline constexpr Millis realignGap = 1000;
// One call ends on some line of the exchange this often, adding its charge
// units to that line's counter.
inline constexpr Millis callInterval = 2000;

}  // namespace exchange
