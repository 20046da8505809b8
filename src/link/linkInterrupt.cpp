#include <algorithm>

#include "link/link.h"
#include "link/linkUart.h"
#include "pc/dos.h"

namespace serial {

namespace {

// The receive buffer keeps this many bytes unused at its end.
constexpr int receiveReserve = 4;

// Joins the queued packets of a message, up to and including the last one,
// into the receive buffer and hands it to the callback. Bytes beyond the
// buffer's size less its reserve are dropped.
void reassemble(Link& link, LinkQueue& queue) {
  const int room = int{link.receiveSize} - receiveReserve;
  int stored = 0;
  LinkPacket packet;
  while (queue.take(packet)) {
    const int count = std::min(packet.count(), LinkPacket::payloadSize);
    for (int i = 0; i < count; ++i) {
      if (stored < room) link.receiveBuffer[stored++] = packet.payload(i);
    }
    if (packet.last()) break;
  }
  if (link.callback) link.callback(stored);
  queue.reset();
}

// A packet without payload neither carries nor ends a message. A queue that
// refuses a packet (full, or without storage as channel 1 is) loses its
// partial message.
void packetStep(Link& link, const LinkPacket& packet) {
  if (packet.count() == 0) return;
  LinkQueue& queue = link.queues[packet.channel() ? incoming1 : incoming0];
  if (!queue.put(packet)) {
    queue.reset();
    return;
  }
  if (packet.last()) reassemble(link, queue);
}

}  // namespace

void linkInterrupt() {
  // Only an open link installs this handler, but the vector lives on the
  // machine: a link that went away without closing still gets its interrupt
  // acknowledged rather than ending the process inside the interrupt.
  if (!Link::hasCurrent()) {
    pc::outportb(pc::Pic8259Pair::masterCommand, pc::Pic8259Pair::nonSpecificEoi);
    return;
  }
  Link* link = &Link::current();
  // Every four bytes form a packet, counted from the opening: a lost or extra
  // byte shifts the grouping until the link is opened again.
  link->gather[link->byteIndex++] = pc::inportb(link->base + pc::Uart8250::RBR_THR);
  if (link->byteIndex == LinkPacket::size) {
    link->byteIndex = 0;
    LinkPacket packet;
    packet.bytes = link->gather;
    packetStep(*link, packet);
  }
  endOfInterrupt(link->vector);
}

}  // namespace serial
