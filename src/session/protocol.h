#pragma once

#include <cstdint>

#include "config/exchangeImage.h"

// The numbers of the conversation with the exchange: command codes, reply
// types, time-outs in timer ticks and the texts the conversation shows.

namespace session {

// Commands, PC to exchange: the first byte of each message.
namespace command {
inline constexpr std::uint8_t countersFollowed = 1;  // closes a counters write
inline constexpr std::uint8_t configuration = 2;     // request the header
inline constexpr std::uint8_t writeCounters = 5;     // then the 64 counters
inline constexpr std::uint8_t counters = 6;          // request the counters
inline constexpr std::uint8_t lineRecord = 7;        // then one line record
inline constexpr std::uint8_t records = 8;           // request the line records
inline constexpr std::uint8_t header = 9;            // then the header
inline constexpr std::uint8_t goOn = 10;             // answers reply 18
inline constexpr std::uint8_t reset = 11;            // reset the exchange
inline constexpr std::uint8_t endOfRecords = 12;     // after the last acknowledgement
}  // namespace command

// Reply types, exchange to PC: data[0] of a reply slot.
namespace reply {
inline constexpr std::uint8_t done = 17;
inline constexpr std::uint8_t wait = 18;
inline constexpr std::uint8_t refusal = 19;  // data[1] 0 refuses
inline constexpr std::uint8_t counters = 21;
inline constexpr std::uint8_t record = 22;  // data[1] is the lineIndex
inline constexpr std::uint8_t header = 23;
inline constexpr std::uint8_t acknowledgement = 24;  // data[1] is the lineIndex taken
}  // namespace reply

// Time-outs, in timer ticks from the sending of a command.
inline constexpr std::int16_t replyTicks = 80;
inline constexpr std::int16_t recordTicks = 40;
// The whole record stream of a fetch, and the wait after reply 18.
inline constexpr std::int16_t streamTicks = 400;

// The texts the conversation shows.
namespace textNumber {
inline constexpr int fetchingConfiguration = 8;
inline constexpr int writingCounters = 9;
inline constexpr int fetchingCounters = 10;
inline constexpr int fetchingRecords = 11;
inline constexpr int sendingHeader = 12;
inline constexpr int refused = 14;
inline constexpr int unknownReply = 15;
inline constexpr int noAnswer = 16;
inline constexpr int discardChanges = 235;
// "Sending line", the lineNumber, and what follows it.
inline constexpr int sendingLineBefore = 305;
inline constexpr int sendingLineAfter = 306;
}  // namespace textNumber

// The records a send covers on a 3- or 8-line type-1 exchange without cards.
inline constexpr int smallExchangeRecords = 8;
// The record that ends a fetch from a type-2 exchange with four trunk cards
// and no extensions: its last two positions are never sent.
inline constexpr int fourCardLastRecord = 61;

// A 3- or 8-line type-1 exchange without trunk cards: a send covers records
// 0 to 7 only, and the exchange model may be chosen.
bool isSmallSendExchange(const config::ExchangeImage& image);
// The number of records a send transmits: 8 or 64.
int recordsToSend(const config::ExchangeImage& image);
// The lineIndex of the record that ends a fetch: 7, 61 or 63.
int lastExpectedRecord(const config::ExchangeImage& image);

}  // namespace session
