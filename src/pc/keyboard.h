#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace pc {

// The console keyboard as DOS sees it: a buffer of characters of code page
// 437. A key with an extended code is two characters, 0 and its scan code.
class Keyboard {
 public:
  // Scan codes of the extended keys the program uses.
  static constexpr std::uint8_t F1 = 59, F10 = 68, HOME = 71, UP = 72, PGUP = 73, LEFT = 75, RIGHT = 77,
                                END = 79, DOWN = 80, PGDN = 81, INS = 82, DEL = 83, CTRL_LEFT = 115,
                                CTRL_RIGHT = 116, CTRL_UP = 141, CTRL_DOWN = 145, ALT_F10 = 113,
                                ALT_KEYPAD_ENTER = 166;
  // Characters of the keys that have no extended code.
  static constexpr std::uint8_t BACKSPACE = 8, ENTER = 13, ESC = 27;
  // Alt + letter gives the letter's scan code.
  static std::uint8_t altLetterScan(char letter);

  void pushChar(std::uint8_t ch);
  void pushExtended(std::uint8_t scan);
  bool empty() const { return buffer_.empty() && !pushedBack_; }
  // Removes and returns the next character; 0 when the buffer is empty.
  std::uint8_t read();
  // The run-time library's push-back of one character (ungetch).
  void pushBack(std::uint8_t ch) { pushedBack_ = ch; }
  void clear();

 private:
  std::deque<std::uint8_t> buffer_;
  std::optional<std::uint8_t> pushedBack_;
};

}  // namespace pc
