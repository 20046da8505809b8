#include "pc/dos.h"
#include "ui/input/input.h"

namespace ui {

namespace {

void runTerminationHandler(Input& input) {
  if (!input.terminationHandler || !pc::machine().takeTerminationRequest()) return;
  if (input.terminating) return;
  input.terminating = true;
  // Cleared however the handler leaves, also when it ends the process.
  struct Running {
    Input& input;
    ~Running() { input.terminating = false; }
  } running{input};
  input.terminationHandler();
}

}  // namespace

void runBackgroundHook() {
  Input* input = Input::current();
  if (!input) return;
  runTerminationHandler(*input);
  if (!input->tickHandler) return;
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

void setTerminationHandler(TerminationHandler handler) {
  if (Input* input = Input::current()) input->terminationHandler = handler;
}

void setTickSuppressed(bool suppressed) {
  if (Input* input = Input::current()) input->tickSuppressed = suppressed;
}

bool tickSuppressed() {
  Input* input = Input::current();
  return input && input->tickSuppressed;
}

}  // namespace ui
