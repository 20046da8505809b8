#include "pc/dos.h"
#include "ui/input/input.h"

namespace ui {

void runBackgroundHook() {
  Input* input = Input::current();
  if (!input || !input->tickHandler) return;
  if (pc::biosTicks() == input->lastTick) return;
  if (!input->tickSuppressed) input->tickHandler();
  // Read again: ticks that passed during the handler or while suppressed are
  // dropped, never made up by a burst of calls.
  input->lastTick = pc::biosTicks();
}

void setTickHandler(TickHandler handler) {
  if (Input* input = Input::current()) input->tickHandler = handler;
}

TickHandler tickHandler() {
  Input* input = Input::current();
  return input ? input->tickHandler : nullptr;
}

void setTickSuppressed(bool suppressed) {
  if (Input* input = Input::current()) input->tickSuppressed = suppressed;
}

bool tickSuppressed() {
  Input* input = Input::current();
  return input && input->tickSuppressed;
}

}  // namespace ui
