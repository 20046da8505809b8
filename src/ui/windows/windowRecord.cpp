/*
 * Converts a window record to and from a byte block of fixed length, placing each field at its
 * offset in recordLayout instead of copying the structure's memory. Writer and reader must agree
 * field by field, so a field added to one needs its counterpart in the other. Pointers have no
 * meaning outside the running program: their slots are written as zeros and skipped on reading.
 */
#include "ui/windows/windowRecord.h"

#include "support/littleEndian.h"

namespace ui {
namespace {

// The record's fields are signed words.
void putWord(std::uint8_t* out, int offset, std::int16_t value) {
  // The pointer must lead to the start of a block of recordLayout::size bytes, because offsets
  // count from there. The cast keeps the bit pattern, so -1 is stored as 0xFFFF and getWord turns
  // it back into -1.
  support::writeWord({out, recordLayout::size}, offset, static_cast<std::uint16_t>(value));
}

std::int16_t getWord(const std::uint8_t* in, int offset) {
  return static_cast<std::int16_t>(support::readWord({in, recordLayout::size}, offset));
}

// A slot takes four bytes whatever the size of a pointer in the running program, so the fields
// after it keep their places.
void putPointerSlot(std::uint8_t* out, int offset) {
  for (int k = 0; k < 4; ++k) out[offset + k] = 0;
}

// Takes eight bytes, four words in the order left, top, right, bottom; getRect relies on the same
// order.
void putRect(std::uint8_t* out, int offset, const WindowRect& r) {
  putWord(out, offset, r.left);
  putWord(out, offset + 2, r.top);
  putWord(out, offset + 4, r.right);
  putWord(out, offset + 6, r.bottom);
}

WindowRect getRect(const std::uint8_t* in, int offset) {
  return {getWord(in, offset), getWord(in, offset + 2), getWord(in, offset + 4), getWord(in, offset + 6)};
}

}  // namespace

void writeRecordBytes(const WindowRecord& r, std::uint8_t* out) {
  namespace at = recordLayout;
  putWord(out, at::index, r.index);
  putWord(out, at::titlePressed, r.titlePressed);
  putWord(out, at::valid, r.valid);
  putPointerSlot(out, at::title);
  putWord(out, at::open, r.open);
  putWord(out, at::savedOpen, r.savedOpen);
  putWord(out, at::titleHeight, r.titleHeight);
  putWord(out, at::maximized, r.maximized);
  putWord(out, at::stackPos, r.stackPos);
  putWord(out, at::x, r.x);
  putWord(out, at::y, r.y);
  putWord(out, at::width, r.width);
  putWord(out, at::height, r.height);
  putWord(out, at::minWidth, r.minWidth);
  putWord(out, at::minHeight, r.minHeight);
  // The four separate frame edges are stored in the same form as the boxes, and readRecordBytes
  // splits them up again.
  putRect(out, at::frame, {r.frameLeft, r.frameTop, r.frameRight, r.frameBottom});
  putRect(out, at::closeBox, r.closeBox);
  putRect(out, at::clientArea, r.clientArea);
  putRect(out, at::maximizeBox, r.maximizeBox);
  putWord(out, at::savedX, r.savedX);
  putWord(out, at::savedY, r.savedY);
  putWord(out, at::savedHeight, r.savedHeight);
  putWord(out, at::savedWidth, r.savedWidth);
  putPointerSlot(out, at::onClick);
  putPointerSlot(out, at::onKey);
  putPointerSlot(out, at::onPaint);
}

// Leaves the title and the three handlers of r as they were. The index and stacking position are
// read too, but createWindow assigns its own and does not take them from a stored record.
void readRecordBytes(const std::uint8_t* in, WindowRecord& r) {
  namespace at = recordLayout;
  r.index = getWord(in, at::index);
  r.titlePressed = getWord(in, at::titlePressed);
  r.valid = getWord(in, at::valid);
  r.open = getWord(in, at::open);
  r.savedOpen = getWord(in, at::savedOpen);
  r.titleHeight = getWord(in, at::titleHeight);
  r.maximized = getWord(in, at::maximized);
  r.stackPos = getWord(in, at::stackPos);
  r.x = getWord(in, at::x);
  r.y = getWord(in, at::y);
  r.width = getWord(in, at::width);
  r.height = getWord(in, at::height);
  r.minWidth = getWord(in, at::minWidth);
  r.minHeight = getWord(in, at::minHeight);
  const WindowRect frame = getRect(in, at::frame);
  r.frameLeft = frame.left;
  r.frameTop = frame.top;
  r.frameRight = frame.right;
  r.frameBottom = frame.bottom;
  r.closeBox = getRect(in, at::closeBox);
  r.clientArea = getRect(in, at::clientArea);
  r.maximizeBox = getRect(in, at::maximizeBox);
  r.savedX = getWord(in, at::savedX);
  r.savedY = getWord(in, at::savedY);
  r.savedHeight = getWord(in, at::savedHeight);
  r.savedWidth = getWord(in, at::savedWidth);
}

}  // namespace ui
