#include "app/mainLoop.h"

#include "app/desktop.h"
#include "app/program.h"
#include "pc/keyboard.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/windows/popupArea.h"
#include "ui/windows/screenDump.h"

namespace app {

namespace {
// The extended code passed on with an ordinary key.
constexpr int noExtendedCode = 255;
}  // namespace

void runMainLoop() {
  drawDesktop();
  if (ui::pageFlipping()) ui::showMouseCursor();
  for (;;) {
    if (ui::keyAvailable()) {
      const int c = ui::readKey();
      const int e = c == 0 ? ui::readKey() : noExtendedCode;
      if (e == pc::Keyboard::ALT_KEYPAD_ENTER) ui::screenDump();
      // The menu system takes over this dispatch: it will get every key
      // while no pop-up area is open, and Alt+F10 is then the accelerator of
      // its exit entry. Until it exists, Alt+F10 alone is looked at.
      if (!ui::popupOpen() && e == pc::Keyboard::ALT_F10) {
        if (auto exitHandler = Program::current().exitHandler) exitHandler();
      }
    }
    // The menus and the windows take mouse presses once they exist; the poll
    // keeps the pointer moving and the tick running.
    ui::pollMouse();
  }
}

}  // namespace app
