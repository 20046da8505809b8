#include <algorithm>
#include <cstring>
#include <string>

#include "pc/bgi.h"
#include "text/textTable.h"
#include "ui/display/display.h"
#include "ui/menus/menuAccess.h"

namespace ui {

namespace {

using menuAccess::item;

// Right-aligns the entry texts of a title in its slots' padding buffers: a
// text of n characters gets maxLen - n leading spaces, but none grows past
// paddedTextLength. A text already as long as that stays as it is.
void padEntries(int title, int maxLen) {
  Menus& m = menuAccess::state();
  const int target = std::min(maxLen, paddedTextLength);
  for (int e = item(title).firstCommand; e >= 0; e = item(e).nextCommand) {
    MenuItem& entry = item(e);
    const std::string former = entry.text;
    if (former.empty()) continue;
    const int spaces = target - static_cast<int>(former.size());
    if (spaces <= 0) continue;
    const std::string padded = std::string(spaces, ' ') + former;
    char* buffer = m.paddedTexts[e].data();
    std::memcpy(buffer, padded.c_str(), padded.size() + 1);
    entry.text = buffer;
  }
}

// Lays out the pull-down of title t below it; the entries keep the left edge
// of the title unless the widest text would run off the screen.
void layoutPullDown(int t) {
  const int lh = lineHeight();
  MenuItem& title = item(t);
  int sum = 3 * lh + 18;
  int maxWidth = 0, maxLen = 0;
  for (int e = title.firstCommand; e >= 0; e = item(e).nextCommand) {
    MenuItem& entry = item(e);
    if (e != title.firstCommand) {
      if (entry.isSeparator()) {
        sum += 5;
        entry.baseline = static_cast<std::int16_t>(sum - 1);
      } else {
        sum += lh + 5;
        entry.baseline = static_cast<std::int16_t>(sum);
      }
    } else {
      entry.baseline = static_cast<std::int16_t>(sum);
    }
    entry.x = title.x;
    maxWidth = std::max(maxWidth, pc::textwidth(entry.text));
    maxLen = std::max(maxLen, static_cast<int>(std::strlen(entry.text)));
  }
  title.pullDownBottom = static_cast<std::int16_t>(sum);
  const int maxX = pc::getmaxx();
  for (int e = title.firstCommand; e >= 0; e = item(e).nextCommand) {
    MenuItem& entry = item(e);
    if (entry.x + maxWidth + 8 > maxX) entry.x = static_cast<std::int16_t>(maxX - maxWidth - 15);
    entry.width = static_cast<std::int16_t>(maxWidth);
  }
  if (std::strcmp(title.text, text::text(54)) == 0) padEntries(t, maxLen);
}

}  // namespace

void layoutMenus() {
  Menus& m = Menus::current();
  if (!m.table) return;
  const int lh = lineHeight();
  int acc = 0;
  for (int t = m.firstTitle; t >= 0; t = item(t).nextTitle) {
    MenuItem& title = item(t);
    const int width = pc::textwidth(title.text);
    title.x = static_cast<std::int16_t>(title.nextTitle < 0 ? pc::getmaxx() - width - 8 : acc + 20);
    title.baseline = static_cast<std::int16_t>(2 * lh + 9);
    title.width = static_cast<std::int16_t>(width);
    acc = title.x + title.width;
    if (menuAccess::hasEntries(t)) layoutPullDown(t);
  }
}

}  // namespace ui
