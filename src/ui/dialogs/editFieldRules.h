#pragma once

// The rules of an entry field that do not depend on the screen.

namespace ui {

// The field is fitted to a screen of this width whatever the mode's width.
constexpr int entryFittingWidth = 640;
// The loop waits this long per pass; the cursor flips every blink period.
constexpr int entryPollMilliseconds = 10;
constexpr int cursorBlinkMilliseconds = 300;

// Whether an entry field of `kind` (EntryKind) takes the character code `c`
// (0 to 255).
bool entryAccepts(int kind, int c);
// The maximum length shortened until prompt and field fit the fitting width:
// textwidth("X") x (n + 1) + textwidth(prompt) + 55 <= 640. It stops at 0
// when even an empty field is too wide with the prompt, and never exceeds the
// working text's limit.
int fittedEntryLength(const char* prompt, int maxLength);

}  // namespace ui
