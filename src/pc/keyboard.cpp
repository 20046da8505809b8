/*
 * Queues key bytes first in, first out, with one pushed-back byte that read() hands out before the
 * queue.
 */
#include "pc/keyboard.h"

#include <cctype>

namespace pc {

std::uint8_t Keyboard::altLetterScan(char letter) {
  // Scan codes of the letter keys, by keyboard row.
  static constexpr char rows[] = "QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM";
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (int i = 0; i < static_cast<int>(sizeof rows); ++i) {
    // The zero padding keeps 16 + index equal to the scan code: A at index 14 gives 30. Testing
    // upper stops a zero letter from matching the padding.
    if (rows[i] == upper && upper) return static_cast<std::uint8_t>(16 + i);
  }
  return 0;
}

void Keyboard::pushChar(std::uint8_t ch) { buffer_.push_back(ch); }

void Keyboard::pushExtended(std::uint8_t scan) {
  buffer_.push_back(0);
  buffer_.push_back(scan);
}

std::uint8_t Keyboard::read() {
  if (pushedBack_) {
    const std::uint8_t ch = *pushedBack_;
    pushedBack_.reset();
    return ch;
  }
  if (buffer_.empty()) return 0;
  const std::uint8_t ch = buffer_.front();
  buffer_.pop_front();
  return ch;
}

void Keyboard::clear() {
  buffer_.clear();
  pushedBack_.reset();
}

}  // namespace pc
