/*
 * Opens the serial link with buffers owned by the program and discards each complete message. The
 * tick handler does nothing until linkRestartPending is set, then opens the link on the selected
 * port.
 */
#include "app/interimLink.h"

#include "app/program.h"
#include "link/link.h"
#include "settings/settings.h"

namespace app {

namespace {
// Complete messages are taken out of the receive buffer and forgotten.
void dropMessage(int) {}
}  // namespace

void interimOpenLink(int port) {
  Program& program = Program::current();
  serial::linkOpen(program.link, program.settings.ports, port, dropMessage, program.receiveBuffer.data(),
                   static_cast<std::uint16_t>(program.receiveBuffer.size()), program.sendQueueStorage.data(),
                   static_cast<std::uint16_t>(program.sendQueueStorage.size()), nullptr, 0,
                   program.receiveQueueStorage.data(),
                   static_cast<std::uint16_t>(program.receiveQueueStorage.size()), nullptr, 0);
}

void interimTickHandler() {
  Program& program = Program::current();
  if (!program.linkRestartPending) return;
  // Cleared before the opening, so a restart asked for meanwhile is kept for the next tick.
  program.linkRestartPending = false;
  interimOpenLink(program.settings.selectedPort);
}

}  // namespace app
