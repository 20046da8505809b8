/*
 * Opens and closes the active link. Opening fills the link's state and programs the UART before
 * hooking the vector, and unmasks the interrupt last, so the handler's first byte finds everything
 * ready. Closing masks the interrupt before it puts the old vector back.
 */
#include "link/link.h"

#include "link/linkUart.h"
#include "pc/dos.h"

namespace serial {

int linkOpen(Link& link, const PortTable& ports, int port, MessageCallback callback,
             std::uint8_t* receiveBuffer, std::uint16_t receiveSize, std::uint8_t* storage0,
             std::uint16_t size0, std::uint8_t* storage1, std::uint16_t size1, std::uint8_t* storage2,
             std::uint16_t size2, std::uint8_t* storage3, std::uint16_t size3) {
  if (port < 1 || port > 4) return -1;
  // Must precede makeCurrent, since linkClose works on the current link. Reopening the same port
  // unclosed would save linkInterrupt itself as the old handler.
  if (Link::hasCurrent()) linkClose();
  link.makeCurrent();

  // The buffers are in place before the handler can run.
  link.byteIndex = 0;
  link.base = ports.portAddress[port - 1];
  link.vector = linkVector(ports.portIrq[port - 1]);
  link.queues[outgoing0].init(storage0, size0);
  link.queues[outgoing1].init(storage1, size1);
  link.queues[incoming0].init(storage2, size2);
  link.queues[incoming1].init(storage3, size3);
  link.receiveBuffer = receiveBuffer;
  // Without a buffer, size 0 makes the room in reassemble negative, so nothing is written through
  // the null pointer.
  link.receiveSize = receiveBuffer ? receiveSize : 0;
  link.callback = callback;

  setUpUart(link.base);
  pc::inportb(link.base + pc::Uart8250::RBR_THR);
  link.sendLimit = calibrateSendLimit(link.base);

  link.savedVector = pc::getvect(link.vector);
  pc::setvect(link.vector, linkInterrupt);
  link.open = true;
  unmaskVector(link.vector);
  return 0;
}

void linkClose() {
  Link& link = Link::current();
  if (!link.open) return;
  pc::inportb(link.base + pc::Uart8250::RBR_THR);
  maskVector(link.vector);
  pc::setvect(link.vector, link.savedVector);
  link.savedVector = nullptr;
  link.open = false;
}

}  // namespace serial
