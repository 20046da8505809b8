#include <algorithm>

#include "link/link.h"
#include "link/linkUart.h"
#include "pc/dos.h"

namespace serial {

namespace {

constexpr unsigned pauseBeforeByteMs = 40;
// A message is queued only when the queue keeps this many places to spare.
constexpr int spareRoom = 5;

// Writes every queued packet byte by byte. A transmitter that does not become
// empty within the calibrated limit ends the flush at once. A packet once
// begun is always written whole: the exchange counts its framing from the
// first byte and could not read a cut one.
SendResult flush(Link& link, LinkQueue& queue) {
  setUpUart(link.base);
  LinkPacket packet;
  while (true) {
    if (packetStopRequested()) return SendResult::stopped;
    if (!queue.take(packet)) break;
    for (std::uint8_t byte : packet.bytes) {
      pc::delay(pauseBeforeByteMs);
      if (!waitTransmitterEmpty(link.base, link.sendLimit)) return SendResult::transmitterStalled;
      pc::outportb(link.base + pc::Uart8250::RBR_THR, byte);
      pc::inportb(link.base + pc::Uart8250::LSR);
    }
  }
  return SendResult::queued;
}

}  // namespace

SendResult linkSend(int queueNumber, const std::uint8_t* bytes, int length) {
  Link* link = &Link::current();
  if (!link->open) return SendResult::notOpen;
  if ((queueNumber != outgoing0 && queueNumber != outgoing1) || length < 0) return SendResult::noRoom;
  LinkQueue& queue = link->queues[queueNumber];

  // An empty message still goes out, as one packet with count 0.
  const int packets = length == 0 ? 1 : (length + LinkPacket::payloadSize - 1) / LinkPacket::payloadSize;
  if (queue.freeRoom() <= packets + spareRoom) return SendResult::noRoom;
  for (int i = 0; i < packets; ++i) {
    const int offset = i * LinkPacket::payloadSize;
    const int count = std::min(LinkPacket::payloadSize, length - offset);
    const bool last = i == packets - 1;
    // Packets already queued stay there until the next send flushes them.
    if (!queue.put(LinkPacket::make(bytes + offset, count, queueNumber, last))) return SendResult::noRoom;
  }

  const SendResult result = flush(*link, queue);
  // Packets left behind by an abandoned flush are discarded.
  queue.reset();
  return result;
}

}  // namespace serial
