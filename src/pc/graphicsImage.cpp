/*
 * Converts between pages of one byte per pixel and image blocks stored as bit planes. imagesize
 * tells how much room a block needs, getimage fills it from the active page, and putimage combines
 * it with the active page. Both directions work out the row length from the width and planes(), so
 * a block must be put on a screen with as many planes as the one it was taken from.
 */
#include <algorithm>
#include <cstdlib>

#include "pc/graphics.h"
#include "support/littleEndian.h"

namespace pc {

namespace {

// An image block: a header of two little-endian 16-bit words (width - 1,
// height - 1), the rows, then spare bytes that complete imagesize.
constexpr int blockHeaderSize = 4;
constexpr int blockSpareSize = 2;
constexpr unsigned blockTooLarge = 0xFFFF;

// Rows are padded to whole bytes: 9 pixels take 2.
int rowBytes(int width) { return (width + 7) / 8; }

void putWord(std::uint8_t* at, unsigned value) {
  support::writeWord({at, 2}, 0, static_cast<std::uint16_t>(value));
}

int getWord(const std::uint8_t* at) { return support::readWord({at, 2}, 0); }

}  // namespace

// Computed in long long so that extreme corners cannot overflow. On a 16-colour screen 16x16
// pixels need 2 * 4 * 16 + 6 = 134 bytes; sizes above 0xFFFF come back as 0xFFFF.
unsigned Graphics::imagesize(int left, int top, int right, int bottom) const {
  const long long width = std::llabs(static_cast<long long>(right) - left) + 1;
  const long long height = std::llabs(static_cast<long long>(bottom) - top) + 1;
  const long long size = (width + 7) / 8 * planes() * height + blockHeaderSize + blockSpareSize;
  return size > 0xFFFF ? blockTooLarge : static_cast<unsigned>(size);
}

// The corners may come in either order. No buffer size is passed, so the caller must provide room
// for the header, every row and the spare bytes.
void Graphics::getimage(int left, int top, int right, int bottom, void* block) const {
  const int l = std::min(left, right), t = std::min(top, bottom);
  const int width = std::abs(right - left) + 1, height = std::abs(bottom - top) + 1;
  auto* out = static_cast<std::uint8_t*>(block);
  putWord(out, width - 1);
  putWord(out + 2, height - 1);
  out += blockHeaderSize;
  const int bytes = rowBytes(width), planeCount = planes();
  for (int row = 0; row < height; ++row) {
    // Cleared first, because the loop below only sets bits.
    std::fill(out, out + bytes * planeCount, 0);
    // Reading is not clipped to the viewport; pixels off the screen read as 0.
    for (int column = 0; column < width; ++column) {
      const std::uint8_t value =
          pages_.empty() ? 0 : pixelAt(activePage_, viewport_.left + l + column, viewport_.top + t + row);
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (column & 7));
      for (int plane = 0; plane < planeCount; ++plane) {
        // In a row 16 pixels wide, a pixel of value 5 at column 10 sets bit 0x20 in out[1] (plane
        // 0) and out[5] (plane 2).
        if ((value >> plane) & 1) out[plane * bytes + column / 8] |= bit;
      }
    }
    out += bytes * planeCount;
  }
  out[0] = out[1] = 0;
}

void Graphics::putimage(int left, int top, const void* block, int op) {
  if (pages_.empty()) return;
  const auto* in = static_cast<const std::uint8_t*>(block);
  const int width = getWord(in) + 1, height = getWord(in + 2) + 1;
  in += blockHeaderSize;
  const int bytes = rowBytes(width), planeCount = planes();
  // Keeps NOT_PUT within the screen's colours: on 16 colours, 5 becomes 10.
  const std::uint8_t mask = twoColour() ? 0x01 : 0x0F;
  const int x0 = viewport_.left + left, y0 = viewport_.top + top;
  // Only the rows and columns inside the clip rectangle are read.
  const int firstRow = std::max(0, clip_.top - y0), lastRow = std::min(height - 1, clip_.bottom - y0);
  // With x0 = -3 and the clip starting at 0, drawing begins at column 3. A block wholly outside
  // gives a first index above the last, so the loops do nothing.
  const int firstColumn = std::max(0, clip_.left - x0), lastColumn = std::min(width - 1, clip_.right - x0);
  for (int row = firstRow; row <= lastRow; ++row) {
    // Clipped rows and columns still count in the offset, as the block keeps its full layout.
    const std::uint8_t* planesOfRow = in + static_cast<std::size_t>(row) * bytes * planeCount;
    std::uint8_t* screenRow = pages_[activePage_].data() + static_cast<std::size_t>(y0 + row) * width_;
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (column & 7));
      std::uint8_t value = 0;
      for (int plane = 0; plane < planeCount; ++plane) {
        if (planesOfRow[plane * bytes + column / 8] & bit) value |= static_cast<std::uint8_t>(1 << plane);
      }
      std::uint8_t& pixel = screenRow[x0 + column];
      switch (op) {
        case XOR_PUT:
          // Putting the same block twice at one place restores the pixels.
          pixel ^= value;
          break;
        case OR_PUT:
          pixel |= value;
          break;
        case AND_PUT:
          pixel &= value;
          break;
        case NOT_PUT:
          pixel = static_cast<std::uint8_t>(~value & mask);
          break;
        // COPY_PUT and unknown operations both copy.
        default:
          pixel = value;
          break;
      }
    }
  }
  touched(activePage_);
}

}  // namespace pc
