/*
 * Reads keys by polling, so background work continues during a wait.
 */
#include "pc/dos.h"
#include "ui/input/input.h"

namespace ui {

int keyAvailable() {
  runBackgroundHook();
  return pc::kbhit();
}

int readKey() {
  while (!keyAvailable()) {
  }
  return pc::getch();
}

}  // namespace ui
