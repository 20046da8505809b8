#include "pc/bgi.h"
#include "pc/dos.h"
#include "ui/input/input.h"

namespace ui {

namespace {

// Mouse driver functions (int 33h, in AX).
constexpr std::uint16_t resetAndDetect = 0;  // AX = 0 back: no mouse
constexpr std::uint16_t hideDriverCursor = 2;
constexpr std::uint16_t readPositionAndButtons = 3;  // BX buttons, CX x, DX y
constexpr std::uint16_t setPosition = 4;             // CX x, DX y
constexpr std::uint16_t setHorizontalLimits = 7;     // CX min, DX max
constexpr std::uint16_t setVerticalLimits = 8;       // CX min, DX max

// Presses fewer than this many ticks apart make a double click.
constexpr std::uint32_t doubleClickTicks = 10;
// At set-up the two remembered presses lie this far back, so that the first
// real press is never taken for a double click.
constexpr std::uint32_t setUpPreviousPressAge = 200;
constexpr std::uint32_t setUpLastPressAge = 100;

std::uint16_t mouseCall(std::uint16_t function, std::uint16_t cx = 0, std::uint16_t dx = 0) {
  pc::MouseRegs regs;
  regs.ax = function;
  regs.cx = cx;
  regs.dx = dx;
  pc::mouseInt(regs);
  return regs.ax;
}

}  // namespace

void initMouse() {
  Input& input = Input::current();
  MouseState& mouse = input.mouse;
  input.lastTick = pc::biosTicks();
  mouse = MouseState{};
  if (mouseCall(resetAndDetect) == 0) return;
  mouse.present = true;
  mouseCall(hideDriverCursor);
  const int maxX = pc::getmaxx();
  const int maxY = pc::getmaxy();
  mouseCall(setHorizontalLimits, 0, static_cast<std::uint16_t>(maxX));
  mouseCall(setVerticalLimits, 0, static_cast<std::uint16_t>(maxY));
  mouse.x = static_cast<std::uint16_t>(maxX / 2);
  mouse.y = static_cast<std::uint16_t>(maxY / 2);
  mouseCall(setPosition, mouse.x, mouse.y);
  // On the monochrome adapter the cursor is drawn at once; elsewhere the
  // first desktop drawing shows it.
  if (pc::gfx().getdriver() == pc::HERCMONO) showMouseCursor();
  const std::uint32_t now = pc::biosTicks();
  mouse.previousPress = now - setUpPreviousPressAge;
  mouse.lastPress = now - setUpLastPressAge;
}

int pollMouse(int& x, int& y, int& buttons) {
  runBackgroundHook();
  MouseState& mouse = Input::current().mouse;
  if (!mouse.present) {
    x = y = buttons = 0;
    return 0;
  }
  pc::MouseRegs regs;
  regs.ax = readPositionAndButtons;
  pc::mouseInt(regs);
  if (regs.cx != mouse.x || regs.dx != mouse.y) {
    hideMouseCursor();
    mouse.x = regs.cx;
    mouse.y = regs.dx;
    showMouseCursor();
  }
  mouse.buttons = regs.bx;
  if (!mouse.held && mouse.buttons != 0) {
    mouse.held = true;
    mouse.previousPress = mouse.lastPress;
    mouse.lastPress = pc::biosTicks();
  } else if (mouse.held && mouse.buttons == 0) {
    mouse.held = false;
  }
  x = mouse.x;
  y = mouse.y;
  buttons = mouse.buttons;
  return buttons;
}

int pollMouse() {
  int x, y, buttons;
  return pollMouse(x, y, buttons);
}

int isDoubleClick() {
  // Without a mouse there are no presses, so never a double click.
  const MouseState& mouse = Input::current().mouse;
  if (!mouse.present) return 0;
  // The distance is taken in unsigned 32-bit arithmetic, so it stays right
  // when the tick counter wraps between the presses.
  return mouse.lastPress - mouse.previousPress < doubleClickTicks ? 1 : 0;
}

}  // namespace ui
