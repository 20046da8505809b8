/*
 * Keeps the pointer within the current limits, whether the host or the program moves it, and
 * answers driver calls by the function number in AX.
 */
#include "pc/mouse.h"

#include <algorithm>

namespace pc {

// The limits in force stay as they are until the next reset call.
void Mouse::setScreen(int width, int height) {
  screenWidth_ = width;
  screenHeight_ = height;
}

void Mouse::clamp() {
  x_ = std::clamp(x_, minX_, maxX_);
  y_ = std::clamp(y_, minY_, maxY_);
}

void Mouse::moveTo(int x, int y) {
  x_ = x;
  y_ = y;
  clamp();
}

void Mouse::call(MouseRegs& regs) {
  if (!installed_) {
    // Without a driver the call changes no register: a reset leaves AX = 0,
    // "no mouse".
    return;
  }
  switch (regs.ax) {
    case 0:  // reset and detect
      // At 640 x 200 the limits become 0 to 639 and 0 to 199, with the pointer at 320, 100.
      minX_ = 0;
      maxX_ = screenWidth_ - 1;
      minY_ = 0;
      maxY_ = screenHeight_ - 1;
      x_ = screenWidth_ / 2;
      y_ = screenHeight_ / 2;
      cursorLevel_ = -1;
      regs.ax = 0xFFFF;
      regs.bx = 2;
      break;
    case 1:
      // Hides add up but shows stop at 0: two hides after a reset give -3, and three shows are
      // needed.
      if (cursorLevel_ < 0) ++cursorLevel_;
      break;
    case 2:
      --cursorLevel_;
      break;
    case 3:
      regs.bx = buttons_;
      regs.cx = static_cast<std::uint16_t>(x_);
      regs.dx = static_cast<std::uint16_t>(y_);
      break;
    case 4:
      x_ = static_cast<std::int16_t>(regs.cx);
      y_ = static_cast<std::int16_t>(regs.dx);
      clamp();
      break;
    case 7:
      // The bounds are signed and may come in either order; sorting them keeps minimum <= maximum,
      // which std::clamp requires.
      minX_ = std::min<int>(static_cast<std::int16_t>(regs.cx), static_cast<std::int16_t>(regs.dx));
      maxX_ = std::max<int>(static_cast<std::int16_t>(regs.cx), static_cast<std::int16_t>(regs.dx));
      clamp();
      break;
    case 8:
      minY_ = std::min<int>(static_cast<std::int16_t>(regs.cx), static_cast<std::int16_t>(regs.dx));
      maxY_ = std::max<int>(static_cast<std::int16_t>(regs.cx), static_cast<std::int16_t>(regs.dx));
      clamp();
      break;
    default:
      break;
  }
}

}  // namespace pc
