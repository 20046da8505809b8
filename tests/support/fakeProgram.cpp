/*
 * Plays a polling program against the simulated PC. run() resets the mouse, then looks at keyboard
 * and buttons in turn and hands over to dialog() or trackPress(), which poll in loops of their
 * own. The key and mouse polls both call runTickHandler() first, so timer ticks are noticed in
 * whichever loop is running.
 */
#include "support/fakeProgram.h"

#include <cstdio>

#include "pc/dos.h"

namespace fake {

void FakeProgram::run() {
  pc::MouseRegs regs;
  regs.ax = 0;
  pc::mouseInt(regs);
  lastTick_ = pc::biosTicks();
  log.push_back("started");
  for (;;) {
    if (keyAvailable()) {
      const std::uint8_t c = readKey();
      // An extended key arrives as two bytes, a 0 and then its code; the second readKey() fetches
      // the code.
      if (c == 0) {
        log.push_back("main extended " + std::to_string(readKey()));
      } else if (c == 'd') {
        dialog();
      } else if (c == 'b') {
        pc::sound(800);
        pc::delay(100);
        pc::nosound();
      } else if (c == 'q') {
        pc::exitProcess(7);
      } else if (c == 'r') {
        for (;;) {
          // With a key put back before each poll and never read, the program always finds input
          // waiting.
          pc::ungetch('r');
          keyAvailable();
        }
      } else if (c == 's') {
        for (;;) pc::delay(50);
      } else {
        note("main", "key", c);
      }
    }
    if (pollMouse()) trackPress("main");
  }
}

void FakeProgram::dialog() {
  inDialog = true;
  log.push_back("dialog open");
  for (;;) {
    if (keyAvailable()) {
      const std::uint8_t c = readKey();
      if (c == 13 || c == 27) break;
      // exitProcess does not come back, so inDialog stays true and no closing line is logged.
      if (c == 'e') pc::exitProcess(3);
      note("dialog", "key", c);
    }
    if (pollMouse()) trackPress("dialog");
  }
  log.push_back("dialog closed");
  inDialog = false;
}

bool FakeProgram::keyAvailable() {
  runTickHandler();
  return pc::kbhit() != 0;
}

std::uint8_t FakeProgram::readKey() {
  while (!keyAvailable()) {
  }
  return static_cast<std::uint8_t>(pc::getch());
}

std::uint16_t FakeProgram::pollMouse() {
  runTickHandler();
  pc::MouseRegs regs;
  regs.ax = 3;
  pc::mouseInt(regs);
  mouseX_ = regs.cx;
  mouseY_ = regs.dx;
  return regs.bx;
}

void FakeProgram::runTickHandler() {
  // Several ticks passed between two polls count as one run: going from 5 to 8 raises ticksSeen by
  // 1.
  if (pc::biosTicks() == lastTick_) return;
  ++ticksSeen;
  lastTick_ = pc::biosTicks();
}

void FakeProgram::trackPress(const char* where) {
  log.push_back(std::string(where) + " press " + std::to_string(mouseX_) + "," + std::to_string(mouseY_));
  // Each poll also updates the position, so the release is logged where the pointer stood when no
  // button was down any more.
  while (pollMouse()) {
  }
  log.push_back(std::string(where) + " release " + std::to_string(mouseX_) + "," + std::to_string(mouseY_));
}

void FakeProgram::note(const char* where, const char* what, std::uint8_t ch) {
  char text[64];
  // Space and codes outside printable ASCII are logged as numbers, for example "main key #32".
  if (ch > ' ' && ch < 127) {
    std::snprintf(text, sizeof text, "%s %s %c", where, what, ch);
  } else {
    std::snprintf(text, sizeof text, "%s %s #%d", where, what, ch);
  }
  log.push_back(text);
}

}  // namespace fake
