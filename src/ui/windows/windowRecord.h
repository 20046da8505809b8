#pragma once

#include <cstdint>

namespace ui {

// Handlers that a window's owner supplies. Coordinates and sizes are in the
// client area's own pixels; only the low 8 bits of the key arguments count.
using ClickHandler = void (*)(int window, int x, int y);
using KeyHandler = void (*)(int window, int character, int extendedCode);
using PaintHandler = void (*)(int window, int width, int height, int full);

struct WindowRect {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
};

// One window of the window table, and one entry of the stored layout. The
// fields are in the order of the layout file's record; geometry is in pixels.
struct WindowRecord {
  std::int16_t index = 0;
  // 1 while the title bar is dragged: the title is then drawn pressed.
  std::int16_t titlePressed = 0;
  // Only meaningful in the stored layout: non-zero when the record may be used.
  std::int16_t valid = 0;
  // A text of the text table; never copied.
  const char* title = nullptr;
  std::int16_t open = 0;
  // Kept in the layout file only; no operation reads it.
  std::int16_t savedOpen = 0;
  std::int16_t titleHeight = 0;
  std::int16_t maximized = 0;
  // 0 is the bottom of the stack, openCount - 1 the active window, -1 closed.
  std::int16_t stackPos = -1;
  // Position relative to the desktop area's top-left corner, and frame size.
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t width = 0;
  std::int16_t height = 0;
  std::int16_t minWidth = 0;
  std::int16_t minHeight = 0;
  // Absolute screen rectangle of the frame; all four -1 until laid out.
  std::int16_t frameLeft = -1;
  std::int16_t frameTop = -1;
  std::int16_t frameRight = -1;
  std::int16_t frameBottom = -1;
  WindowRect closeBox;
  WindowRect clientArea;
  WindowRect maximizeBox;
  // The normal geometry while the window is maximized.
  std::int16_t savedX = 0;
  std::int16_t savedY = 0;
  std::int16_t savedHeight = 0;
  std::int16_t savedWidth = 0;
  ClickHandler onClick = nullptr;
  KeyHandler onKey = nullptr;
  PaintHandler onPaint = nullptr;
};

// The record as the window layout file holds it: 84 bytes, little-endian
// 16-bit fields, 4-byte slots for the title and the three handlers.
namespace recordLayout {
constexpr int size = 84;
constexpr int index = 0;
constexpr int titlePressed = 2;
constexpr int valid = 4;
constexpr int title = 6;
constexpr int open = 10;
constexpr int savedOpen = 12;
constexpr int titleHeight = 14;
constexpr int maximized = 16;
constexpr int stackPos = 18;
constexpr int x = 20;
constexpr int y = 22;
constexpr int width = 24;
constexpr int height = 26;
constexpr int minWidth = 28;
constexpr int minHeight = 30;
constexpr int frame = 32;
constexpr int closeBox = 40;
constexpr int clientArea = 48;
constexpr int maximizeBox = 56;
constexpr int savedX = 64;
constexpr int savedY = 66;
constexpr int savedHeight = 68;
constexpr int savedWidth = 70;
constexpr int onClick = 72;
constexpr int onKey = 76;
constexpr int onPaint = 80;
}  // namespace recordLayout

// Writes `record` into out[0..83]. The title and handler slots are written as
// zeros: a pointer means nothing in another run.
void writeRecordBytes(const WindowRecord& record, std::uint8_t* out);

// Reads in[0..83] into `record`. The title and the handlers of `record` are
// left as they were: the file's pointer slots are never interpreted.
void readRecordBytes(const std::uint8_t* in, WindowRecord& record);

}  // namespace ui
