/*
 * Decides which characters an entry field takes and how long its text may grow beside the prompt.
 */
#include "ui/dialogs/editFieldRules.h"

#include <algorithm>

#include "pc/bgi.h"
#include "ui/dialogs/dialogs.h"

namespace ui {

bool entryAccepts(int kind, int c) {
  const bool digit = c >= '0' && c <= '9';
  switch (kind) {
    case anyCharacter:
      return c >= 32 && c <= 255;
    case digitsOnly:
      return digit;
    case digitsAndPoint:
      return digit || c == '.';
    default:
      return false;
  }
}

int fittedEntryLength(const char* prompt, int maxLength) {
  const int charWidth = pc::textwidth("X");
  const int promptWidth = pc::textwidth(prompt);
  // With 8-pixel characters, a 200-pixel prompt and maxLength 79, n falls to 47, since 8 x 48 +
  // 255 is 639.
  int n = std::clamp(maxLength, 0, entryTextLimit);
  while (n > 0 && charWidth * (n + 1) + promptWidth + 55 > entryFittingWidth) --n;
  return n;
}

}  // namespace ui
