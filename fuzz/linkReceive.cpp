// Bytes arriving on COM1 into an open link: grouped into packets, queued by
// channel and joined into messages in the receive buffer. The first byte
// sets the receive buffer's size, the second the room of incoming queue 0,
// the third that of queue 1 (0: none, as the program gives it); the rest
// arrives on the line. Buffers have exactly
// their stated size, so a write past one shows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "link/link.h"
#include "link/portTable.h"
#include "pc/dos.h"
#include "sim/testMachine.h"

namespace {

std::uint16_t receiveSize = 0;
std::vector<std::uint8_t>* receiveBuffer = nullptr;
std::size_t delivered = 0;

void onMessage(int length) {
  // The buffer keeps four bytes unused at its end.
  const int room = std::max(int{receiveSize} - 4, 0);
  if (length < 0 || length > room) std::abort();
  // The callback copies the message out, as the program's does.
  std::vector<std::uint8_t> copy(receiveBuffer->begin(), receiveBuffer->begin() + length);
  delivered += copy.size();
}

struct Rig {
  Rig() {
    serial::linkOpen(link, ports, 1, onMessage, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
  }

  sim::TestMachine tm;
  sim::SerialPeer& com1 = tm.attachSerial(1);
  serial::PortTable ports;
  serial::Link link;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Rig rig;
  if (size < 3) return 0;
  receiveSize = data[0];

  std::vector<std::uint8_t> receive(receiveSize);
  std::vector<std::uint8_t> incoming0(data[1]);
  std::vector<std::uint8_t> incoming1(data[2]);
  receiveBuffer = &receive;
  // The receive side as an opening leaves it; the opening itself (UART set-up
  // and send time-out calibration) is made once.
  serial::Link& link = rig.link;
  link.byteIndex = 0;
  link.receiveBuffer = receive.empty() ? nullptr : receive.data();
  link.receiveSize = link.receiveBuffer ? receiveSize : 0;
  link.queues[serial::incoming0].init(incoming0.empty() ? nullptr : incoming0.data(),
                                      static_cast<std::uint16_t>(incoming0.size()));
  link.queues[serial::incoming1].init(incoming1.empty() ? nullptr : incoming1.data(),
                                      static_cast<std::uint16_t>(incoming1.size()));

  rig.com1.send(std::vector<std::uint8_t>(data + 3, data + size));
  // One frame each, 1.04 ms at 9600 baud.
  pc::delay(static_cast<unsigned>((size - 3) * 11 / 10 + 5));
  if (rig.com1.pendingToProgram() != 0) std::abort();

  // The buffers go with this input: nothing may reach them afterwards.
  link.receiveBuffer = nullptr;
  link.receiveSize = 0;
  link.queues[serial::incoming0].init(nullptr, 0);
  link.queues[serial::incoming1].init(nullptr, 0);
  receiveBuffer = nullptr;
  return 0;
}
