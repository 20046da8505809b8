#include <algorithm>
#include <cstring>

#include "pc/bgi.h"
#include "pc/dos.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogFrame.h"
#include "ui/dialogs/dialogTexts.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/editFieldRules.h"
#include "ui/display/display.h"
#include "ui/input/input.h"

namespace ui {

namespace {

constexpr char cursorCharacter = '_';

// One entry field on the screen: its working text, which ends in the cursor
// character while the cursor is shown, and the field's rectangle.
// Invariant: the working text never holds more than entryTextLimit
// characters, cursor included.
class EntryField {
 public:
  EntryField(const char* initial, bool masked) : masked_(masked) {
    length_ = static_cast<int>(strnlen(initial, entryTextLimit));
    std::memcpy(text_, initial, length_);
    text_[length_] = '\0';
    cursorOn();
  }

  void place(int fx1, int fy1, int fx2, int fy2) {
    fx1_ = fx1;
    fy1_ = fy1;
    fx2_ = fx2;
    fy2_ = fy2;
  }

  // The text without the cursor.
  int length() const { return cursorPresent_ ? length_ - 1 : length_; }
  void copyTo(char* buffer) const {
    std::memcpy(buffer, text_, length());
    buffer[length()] = '\0';
  }

  void redraw() const {
    hideMouseCursor();
    pc::setcolor(schemeColour(slot::dialogText));
    pc::settextjustify(pc::LEFT_TEXT, pc::BOTTOM_TEXT);
    if (masked_) {
      drawMasked(fx1_ + 5, fy2_ - 3, text_);
    } else {
      pc::outtextxy(fx1_ + 5, fy2_ - 3, text_);
    }
    showMouseCursor();
  }

  // The cursor changes between shown and hidden.
  void blink() {
    if (cursorOn_) {
      cursorOff();
      clearTail();
    } else {
      cursorOn();
    }
    redraw();
  }

  void append(char c) {
    const bool wasOn = cursorOn_;
    cursorOff();
    clearTail();
    if (length_ < entryTextLimit) {
      text_[length_++] = c;
      text_[length_] = '\0';
    }
    if (wasOn) cursorOn();
    redraw();
  }

  void removeLast() {
    const bool wasOn = cursorOn_;
    cursorOff();
    if (length_ > 0) text_[--length_] = '\0';
    clearTail();
    if (wasOn) cursorOn();
    redraw();
  }

 private:
  // The cursor character is appended only while room remains.
  void cursorOn() {
    cursorOn_ = true;
    if (length_ >= entryTextLimit) return;
    text_[length_++] = cursorCharacter;
    text_[length_] = '\0';
    cursorPresent_ = true;
  }

  void cursorOff() {
    cursorOn_ = false;
    if (cursorPresent_) text_[--length_] = '\0';
    cursorPresent_ = false;
  }

  // Clears the field from the end of the text to its right edge, in the
  // field's background colour.
  void clearTail() const {
    hideMouseCursor();
    pc::setfillstyle(pc::SOLID_FILL, schemeColour(slot::dialogBackground));
    pc::bar(fx1_ + 5 + pc::textwidth(text_), fy1_ + 2, fx2_ - 2, fy2_ - 2);
    showMouseCursor();
  }

  char text_[entryTextLimit + 1] = {};
  int length_ = 0;
  // The blink state, and whether the cursor character ends the text.
  bool cursorOn_ = false;
  bool cursorPresent_ = false;
  bool masked_ = false;
  int fx1_ = 0, fy1_ = 0, fx2_ = 0, fy2_ = 0;
};

int runEntryField(const char* prompt, char* buffer, int maxLength, int kind, bool masked) {
  EntryField field(buffer, masked);
  const int n = fittedEntryLength(prompt, maxLength);
  const int charWidth = pc::textwidth("X");
  const int promptWidth = pc::textwidth(prompt);

  const char* okLabel = text::text(dialogText::ok);
  const char* cancelLabel = text::text(dialogText::cancel);
  const int bw = std::max(pc::textwidth(okLabel), pc::textwidth(cancelLabel)) + 40;
  const int fw = charWidth * (n + 1) + promptWidth + 55;
  const int w = fw > 2 * bw ? fw : 2 * bw;
  const DialogFrame frame = openDialogFrame(w, 11 * lineHeight(), text::text(dialogText::entryHint));

  pc::outtextxy(frame.x1 + 20, frame.y1 + 35, prompt);
  const int fx1 = frame.x1 + promptWidth + 30;
  const int fx2 = fx1 + charWidth * (n + 1) + 10;
  const int fy1 = frame.y1 + 20;
  const int fy2 = fy1 + pc::textheight("X") + 10;
  // A sunken edge: the top line doubled, the left one tripled.
  pc::rectangle(fx1, fy1, fx2, fy2);
  pc::line(fx1, fy1 + 1, fx2, fy1 + 1);
  pc::line(fx1 + 1, fy1, fx1 + 1, fy2);
  pc::line(fx1 + 2, fy1, fx1 + 2, fy2);
  field.place(fx1, fy1, fx2, fy2);
  showMouseCursor();
  field.redraw();
  const ButtonPair buttons = createButtonPair(frame, okLabel, cancelLabel);
  const int slots[] = {buttons.first, buttons.second};

  int countdown = cursorBlinkMilliseconds;
  int answer = -1;
  while (answer < 0) {
    pc::delay(entryPollMilliseconds);
    countdown -= entryPollMilliseconds;
    if (countdown <= 0) {
      countdown = cursorBlinkMilliseconds;
      field.blink();
    }
    const int hit = pollDialogButtons(slots, 2);
    if (hit >= 0) {
      answer = hit == 0 ? 1 : 0;
      break;
    }
    const int key = readDialogKey();
    if (key == noDialogKey) continue;
    if (key == enterKey) {
      flashButton(buttons.first);
      answer = 1;
    } else if (key == escapeKey) {
      flashButton(buttons.second);
      answer = 0;
    } else if (key == backspaceKey) {
      if (field.length() > 0) field.removeLast();
    } else if (entryAccepts(kind, key) && field.length() < n) {
      field.append(static_cast<char>(key));
    }
  }
  closeDialogFrame(frame);
  if (answer == 1) field.copyTo(buffer);
  return answer;
}

}  // namespace

int editField(const char* prompt, char* buffer, int maxLength, int kind) {
  return runEntryField(prompt, buffer, maxLength, kind, Dialogs::current().maskedDisplay);
}

int editText(const char* prompt, char* buffer, int maxLength, int numeric) {
  return editField(prompt, buffer, maxLength, numeric == 1 ? digitsOnly : anyCharacter);
}

// The flag is set only while the field is up.
int editPassword(const char* prompt, char* buffer, int maxLength, int numeric) {
  Dialogs& d = Dialogs::current();
  d.maskedDisplay = true;
  const int result = runEntryField(prompt, buffer, maxLength, numeric == 1 ? digitsOnly : anyCharacter, true);
  d.maskedDisplay = false;
  return result;
}

}  // namespace ui
