/*
 * Manages push buttons in the current Input's fixed table, where the slot index is the caller's
 * handle. A non-null label marks a slot as taken: creating fills the first free one, and releasing
 * only clears the label, so an index can be handed out again. Functions given an index look it up
 * through slotAt and do nothing when it is out of range.
 */
#include "ui/input/input.h"

namespace ui {

namespace {

// Slot i of the current table, or null for an index outside it.
PushButton* slotAt(int i) {
  Input& input = Input::current();
  if (i < 0 || i >= pushButtonCount) return nullptr;
  return &input.buttons[i];
}

}  // namespace

int createButton(int x, int y, int width, const char* label, int small) {
  Input& input = Input::current();
  for (int i = 0; i < pushButtonCount; ++i) {
    PushButton& button = input.buttons[i];
    if (button.label) continue;
    button.x = static_cast<std::int16_t>(x);
    button.y = static_cast<std::int16_t>(y);
    button.width = static_cast<std::uint16_t>(width);
    button.label = label;
    button.enabled = 1;
    button.height = small ? smallButtonHeight : normalButtonHeight;
    drawButton(i, 0);
    return i;
  }
  return -1;
}

void drawButton(int i, int pressed) {
  const PushButton* button = slotAt(i);
  if (!button) return;
  drawButtonFrame(button->x, button->y, button->x + button->width, button->y + button->height, button->label,
                  pressed, button->enabled);
}

void setButtonEnabled(int i, int enabled) {
  PushButton* button = slotAt(i);
  if (!button) return;
  button->enabled = static_cast<std::uint16_t>(enabled);
  drawButton(i, 0);
}

// Blocks until release, but each poll still runs the background hook.
int pressButton(int i, int px, int py) {
  const PushButton* button = slotAt(i);
  if (!button || !button->enabled) return 0;
  // Both edges count as hits: x = 10 with width 50 accepts px from 10 to 60.
  if (px < button->x || px > button->x + button->width || py < button->y || py > button->y + button->height) {
    return 0;
  }
  drawButton(i, 1);
  // The press counts wherever the pointer is released.
  while (pollMouse() != 0) {
  }
  drawButton(i, 0);
  return 1;
}

void releaseButton(int i) {
  if (PushButton* button = slotAt(i)) button->label = nullptr;
}

void releaseAllButtons() {
  for (int i = 0; i < pushButtonCount; ++i) releaseButton(i);
}

}  // namespace ui
