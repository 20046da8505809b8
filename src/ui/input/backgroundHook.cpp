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
  Input& input = Input::current();
  runTerminationHandler(input);
  if (!input.tickHandler) return;
  if (pc::biosTicks() == input.lastTick) return;
  if (!input.tickSuppressed) input.tickHandler();
  // Read again: ticks that passed during the handler or while suppressed are
  // dropped, never made up by a burst of calls.
  input.lastTick = pc::biosTicks();
}

void setTickHandler(TickHandler handler) { Input::current().tickHandler = handler; }

TickHandler tickHandler() { return Input::current().tickHandler; }

void setTerminationHandler(TerminationHandler handler) { Input::current().terminationHandler = handler; }

void setTickSuppressed(bool suppressed) { Input::current().tickSuppressed = suppressed; }

bool tickSuppressed() { return Input::current().tickSuppressed; }

}  // namespace ui
