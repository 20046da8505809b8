#include "configMenu/pickLine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "config/exchangeImage.h"
#include "configMenu/menuTexts.h"
#include "session/session.h"
#include "text/textTable.h"
#include "ui/dialogs/listBox.h"

namespace configMenu {

namespace {

// The rows of the list and what each answers. A row's number is the line
// number shown in it, or the answer itself for the rows before the lines,
// so that 254 and 255 find their rows like any line number.
struct LineList {
  char rows[ui::listCapacity][ui::listItemSize] = {};
  int answers[ui::listCapacity] = {};
  int numbers[ui::listCapacity] = {};
  int count = 0;

  void add(int answer, int number, const char* before, int shown, const char* after) {
    if (count >= ui::listCapacity) return;
    if (shown < 0) {
      std::snprintf(rows[count], ui::listItemSize, "%s", before);
    } else {
      std::snprintf(rows[count], ui::listItemSize, "%s%d%s", before, shown, after);
    }
    answers[count] = answer;
    numbers[count] = number;
    ++count;
  }
  void addChoice(int answer, int textNumber) { add(answer, answer, text::text(textNumber), -1, ""); }
  void addLine(int lineIndex, int before, int after) {
    const int number = config::lineNumber(lineIndex);
    add(lineIndex, number, text::text(before), number, text::text(after));
  }
};

}  // namespace

int pickLine(int preselect, int kind) {
  const config::ConstImageHeader h = std::as_const(session::Session::current().image).header();
  LineList list;
  if (kind == 1) list.addChoice(pickAllLines, textNumber::allLines);
  if (kind == 2) {
    list.addChoice(pickAllLines, textNumber::firstChoice);
    list.addChoice(pickSecondChoice, textNumber::secondChoice);
  }
  // Counts beyond the image's lines (a damaged file or reply) list only the
  // lines the image has.
  const int extensions = std::min<int>(h.lineCount(), config::extensionCount);
  for (int i = 0; i < extensions; ++i) {
    list.addLine(i, textNumber::extensionBefore, textNumber::extensionAfter);
  }
  const int cards = std::min<int>(h.cardCount(), config::trunkCardCount);
  for (int c = 0; c < cards; ++c) {
    for (int p = 0; p < h.trunkPositionsPerCard(); ++p) {
      list.addLine(config::firstTrunkIndex + c * config::trunkCardStride + p, textNumber::trunkBefore,
                   textNumber::trunkAfter);
    }
  }
  // An exchange without any line has nothing to choose.
  if (list.count == 0) return pickCancelled;

  int initial = -1;
  for (int r = 0; r < list.count && initial < 0; ++r) {
    if (list.numbers[r] == preselect) initial = r;
  }
  if (initial < 0) initial = (preselect == pickSecondChoice && list.count > 1) ? 1 : 0;

  std::size_t widest = 0;
  for (int r = 0; r < list.count; ++r) widest = std::max(widest, std::strlen(list.rows[r]));
  const int row = ui::choiceList(text::text(textNumber::lineListTitle), list.rows, list.count,
                                 static_cast<int>(widest) + 1, initial);
  if (row < 0 || row >= list.count) return pickCancelled;
  return list.answers[row];
}

}  // namespace configMenu
