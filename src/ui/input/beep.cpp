/*
 * Starts a tone, holds the caller through the delay, then silences it.
 */
#include "pc/dos.h"
#include "ui/input/input.h"

namespace ui {

namespace {
constexpr unsigned beepHz = 800;
constexpr unsigned beepMilliseconds = 100;
}  // namespace

void beep() {
  pc::sound(beepHz);
  pc::delay(beepMilliseconds);
  pc::nosound();
}

}  // namespace ui
