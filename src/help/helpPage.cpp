#include "help/help.h"
#include "text/textTable.h"

namespace helpWindow {

namespace {

// Characters that take room on the screen; the two marks do not.
bool counts(char c) { return c != boldMark && c != emphasisMark; }

// Where a line may end without cutting a word.
bool endsWord(const HelpPage& page, int pos) {
  if (pos >= page.length) return true;
  const char c = page.text[pos];
  return c == ' ' || c == emphasisMark || c == lineBreak;
}

}  // namespace

void loadHelpPage(HelpPage& page, int first) {
  page.length = 0;
  if (first >= firstHelpEntry && first <= lastHelpEntry) {
    for (int n = first; n <= lastHelpEntry; ++n) {
      const char* entry = text::help(n);
      if (n > first && entry[0] == topicMark) break;
      for (const char* c = entry; *c != '\0' && page.length < pageCapacity; ++c) {
        page.text[page.length++] = *c == newLineMark ? lineBreak : *c;
      }
    }
  }
  page.text[page.length] = '\0';
  page.lineCount = 0;
  page.firstLine = 0;
  page.newText = true;
}

// A word longer than a whole line is cut at the width, so that every line
// moves on by at least one character and wrapping always ends.
void wrapHelpText(HelpPage& page, int width) {
  if (width < 1) width = 1;
  page.lineCount = 0;
  int pos = 0;
  while (pos < page.length && page.lineCount < maxDisplayLines) {
    while (pos < page.length && page.text[pos] == ' ') ++pos;
    if (pos >= page.length) break;
    const int start = pos;
    int shown = 0;
    while (pos < page.length && page.text[pos] != lineBreak) {
      if (counts(page.text[pos])) {
        if (shown == width) break;
        ++shown;
      }
      ++pos;
    }
    if (!endsWord(page, pos)) {
      int back = pos;
      while (back > start && !endsWord(page, back)) --back;
      if (back > start) pos = back;
    }
    page.lines[page.lineCount++] = {start, pos};
    if (pos < page.length && page.text[pos] == lineBreak) ++pos;
  }
}

}  // namespace helpWindow
