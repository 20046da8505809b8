#pragma once

#include <cstdint>

namespace pc {

// Registers of a mouse driver call (int 33h).
struct MouseRegs {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

// The mouse driver behind int 33h: functions 0 (reset and detect), 1 (show),
// 2 (hide), 3 (position and buttons), 4 (set position), 7 and 8 (horizontal
// and vertical limits). The backend reports the host pointer with moveTo and
// setButtons; the driver clamps it to its limits.
class Mouse {
 public:
  static constexpr std::uint16_t LEFT = 1, RIGHT = 2, MIDDLE = 4;

  void setInstalled(bool installed) { installed_ = installed; }
  bool installed() const { return installed_; }
  // Screen size in pixels, used for the limits after a reset.
  void setScreen(int width, int height);

  // Host side.
  void moveTo(int x, int y);
  void setButtons(std::uint16_t mask) { buttons_ = mask; }

  // Driver side.
  void call(MouseRegs& regs);

  int x() const { return x_; }
  int y() const { return y_; }
  std::uint16_t buttons() const { return buttons_; }
  bool cursorShown() const { return cursorLevel_ == 0; }

 private:
  void clamp();
  bool installed_ = true;
  int x_ = 0, y_ = 0;
  int minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 199;
  int screenWidth_ = 640, screenHeight_ = 200;
  std::uint16_t buttons_ = 0;
  int cursorLevel_ = -1;  // the driver's cursor is shown at 0
};

}  // namespace pc
