#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "link/linkPacket.h"
#include "link/linkQueue.h"
#include "link/portTable.h"
#include "pc/machine.h"
#include "support/currentObject.h"

namespace serial {

// Called inside the receive interrupt with the length of each complete
// message, which lies at the start of the receive buffer. It runs with
// interrupts disabled and must only copy the message out.
using MessageCallback = void (*)(int length);

// The queues: outgoing channel 0 and 1, incoming channel 0 and 1.
constexpr int outgoing0 = 0;
constexpr int outgoing1 = 1;
constexpr int incoming0 = 2;
constexpr int incoming1 = 3;

// The state of the serial link. The program keeps one; constructing it (or
// linkOpen) makes it the active link, which linkClose, linkSend and the
// interrupt handler work on. Destroying it leaves the machine as it is. The
// main program uses only the outgoing queues, the handler only the incoming
// queues, the gathering buffer and the receive buffer.
struct Link : support::CurrentObject<Link> {
  static constexpr const char* currentName = "the serial link";

  std::uint16_t base = 0;
  std::uint8_t vector = 0;
  bool open = false;
  // The handler that was installed before the link took the vector.
  pc::InterruptHandler savedVector = nullptr;
  // The handler gathers received bytes into packets here.
  std::array<std::uint8_t, LinkPacket::size> gather{};
  int byteIndex = 0;
  std::uint8_t* receiveBuffer = nullptr;
  std::uint16_t receiveSize = 0;
  MessageCallback callback = nullptr;
  std::array<LinkQueue, 4> queues;
  // Status reads the send waits at most for the transmitter to become empty.
  std::uint32_t sendLimit = 0;
  // Set once a message was left unfinished on the line, cut by a third
  // request to stop or by a transmitter that stalled: the exchange may join
  // what it got of it with the next message. Reopening the port does not
  // clear it, since the exchange's framing does not change with the port.
  bool messageUnfinished = false;
  // Each notice about a stop is given once.
  bool endNoticeGiven = false;
  bool cutNoticeGiven = false;
  // Takes the link's notices about a stop, one line each without its end;
  // without it they go to standard error as they are.
  std::function<void(const std::string&)> notice;
};

// Opens COM port `port` (1 to 4) as found in `ports`: programs the UART,
// calibrates the send time-out, hooks and unmasks the port's interrupt and
// takes the receive buffer and the storage of the four queues (sizes in
// bytes; absent storage leaves a queue without room). A link that is open is
// closed first, so the handler saved at the first opening is the one put back
// at the end. Every opening restarts the grouping of received bytes into
// packets. Returns 0, or -1 with nothing changed for a port outside 1 to 4.
int linkOpen(Link& link, const PortTable& ports, int port, MessageCallback callback,
             std::uint8_t* receiveBuffer, std::uint16_t receiveSize, std::uint8_t* storage0,
             std::uint16_t size0, std::uint8_t* storage1, std::uint16_t size1, std::uint8_t* storage2,
             std::uint16_t size2, std::uint8_t* storage3, std::uint16_t size3);

// Masks the interrupt and puts the saved handler back; the UART stays as it
// is. Does nothing when the active link is not open.
void linkClose();

// What became of a message handed to linkSend.
enum class SendResult {
  // The message was queued and every packet of it written to the line.
  queued,
  // The queue (or a channel without storage) had no room for it, with room to
  // spare; nothing was sent.
  noRoom,
  // The transmitter did not become empty in time: the packets written
  // before it stalled went out, the rest was dropped.
  transmitterStalled,
  // The active link is not open; nothing was sent.
  notOpen,
  // A third request to stop came before or while the message went out: the
  // packets begun were written whole, the rest was dropped.
  stopped,
};

// What the requests to stop (pc::Machine::stopRequests) do to a message on
// the line. The first lets it end whole; the program then sends nothing
// further. The second lets it end whole too: the link says once how long it
// still takes, and the program stops without waiting for an answer. From the
// third on the link sends no further packet: a message begun is cut at its
// next packet boundary, which the link says once, and none begins.
constexpr int hurryRequests = 2;
constexpr int cutRequests = 3;

// True once the program waits for no answer to what it sent.
inline bool hurryRequested() { return pc::Machine::current().stopRequests() >= hurryRequests; }
// True once the link sends no further packet.
inline bool cutRequested() { return pc::Machine::current().stopRequests() >= cutRequests; }

// The pause before each byte the link writes.
constexpr unsigned pauseBeforeByteMs = 40;

// Whole seconds, rounded up, that `bytes` still take on the line.
constexpr int secondsForBytes(int bytes) {
  return (bytes * static_cast<int>(pauseBeforeByteMs) + 999) / 1000;
}

// Sends a message on channel `queue` (0 or 1) of the active link: splits it
// into packets and writes them byte by byte, each after a 40 ms pause.
SendResult linkSend(int queue, const std::uint8_t* bytes, int length);

// The link's receive interrupt handler: one call per received byte.
void linkInterrupt();

}  // namespace serial
