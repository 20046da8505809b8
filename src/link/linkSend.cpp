#include <algorithm>
#include <string>

#include "link/link.h"
#include "link/linkUart.h"
#include "pc/dos.h"

namespace serial {

namespace {

// A message is queued only when the queue keeps this many places to spare.
constexpr int spareRoom = 5;

void tell(Link& link, const std::string& line) {
  if (link.notice) {
    link.notice(line);
  } else {
    pc::writeStderr(line + "\n");
  }
}

// Writes every queued packet byte by byte. A transmitter that does not become
// empty within the calibrated limit ends the flush at once. A packet once
// begun is always written whole: the exchange counts its framing from the
// first byte and could not read a cut one. A message is cut only between
// packets, and only by a third request to stop.
SendResult flush(Link& link, LinkQueue& queue) {
  setUpUart(link.base);
  LinkPacket packet;
  bool begun = false;
  while (queue.count() > 0) {
    if (cutRequested()) {
      if (!begun) return SendResult::stopped;
      link.messageUnfinished = true;
      if (!link.cutNoticeGiven) {
        link.cutNoticeGiven = true;
        tell(link,
             "the message on the line was cut at a packet boundary; the exchange may join it with the next "
             "message: switch the exchange off and on before the next transfer");
      }
      return SendResult::stopped;
    }
    queue.take(packet);
    for (std::size_t i = 0; i < packet.bytes.size(); ++i) {
      pc::delay(pauseBeforeByteMs);
      // Requests that come together as three say only that they cut.
      if (!link.endNoticeGiven && hurryRequested() && !cutRequested()) {
        link.endNoticeGiven = true;
        const int left = static_cast<int>(packet.bytes.size() - i) + queue.count() * LinkPacket::size;
        tell(link, "the message on the line ends in about " + std::to_string(secondsForBytes(left)) +
                       " s, then the program stops; a third signal cuts it");
      }
      if (!waitTransmitterEmpty(link.base, link.sendLimit)) {
        link.messageUnfinished = link.messageUnfinished || begun;
        return SendResult::transmitterStalled;
      }
      pc::outportb(link.base + pc::Uart8250::RBR_THR, packet.bytes[i]);
      pc::inportb(link.base + pc::Uart8250::LSR);
      begun = true;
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
