/*
 * Formats the exchange's header data as text lines and shows them in a box. exchangeInfoLines
 * reads the current session's image and passes each line through InfoLines, which bounds both the
 * number of lines and their length. showExchangeInfo supplies the buffer and sizes the box from
 * the result.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "config/exchangeModel.h"
#include "config/imageFields.h"
#include "configMenu/configMenu.h"
#include "configMenu/menuTexts.h"
#include "session/session.h"
#include "text/textTable.h"

namespace configMenu {

namespace {

// Lines are cut to what a lines box line holds.
class InfoLines {
 public:
  // The lines belong to the caller, who must provide at least exchangeInfoLineCount of them, the
  // limit add checks against.
  explicit InfoLines(char (*lines)[ui::linesBoxLineSize]) : lines_(lines) {}

  template <typename... Args>
  void add(const char* format, Args... args) {
    if (count_ >= exchangeInfoLineCount) return;
    // snprintf cuts a long line and still terminates it. Header bytes passed as arguments are
    // promoted to int, which suits %d.
    std::snprintf(lines_[count_++], ui::linesBoxLineSize, format, args...);
  }
  void addEmpty() { add("%s", ""); }
  int count() const { return count_; }

 private:
  char (*lines_)[ui::linesBoxLineSize];
  int count_ = 0;
};

const char* t(int n) { return text::text(n); }

// A header field's label, which comes before its value, and the text after it.
const char* before(config::FieldId id) { return t(config::imageField(id).label); }
const char* after(config::FieldId id) { return t(config::imageField(id).afterValue); }

}  // namespace

int exchangeInfoLines(char (*lines)[ui::linesBoxLineSize]) {
  using config::FieldId;
  // A model name, the long format and a shown mode together give 13 lines, the whole of
  // exchangeInfoLineCount. One more line needs a larger constant, or add drops the last.
  const config::ConstImageHeader h = std::as_const(session::Session::current().image).header();
  InfoLines out(lines);

  const char* name = config::modelName(h);
  if (name[0] != '\0') {
    out.add("%s", name);
    char rule[ui::linesBoxLineSize] = {};
    // The last byte of the rule stays zero, so it remains a terminated string under a name of any
    // length.
    std::memset(rule, '-', std::min<std::size_t>(std::strlen(name), sizeof rule - 1));
    out.add("%s", rule);
  } else {
    out.add("%s", " ");
  }

  out.addEmpty();
  out.add("%s%d%s%d%s", before(FieldId::version), h.versionMajor(), t(config::fieldText::versionBetween),
          h.versionMinor(), after(FieldId::version));

  out.addEmpty();
  if (h.hasLongFormat()) {
    out.add("%s%d%s", before(FieldId::languageNumber), h.languageNumber(), after(FieldId::languageNumber));
  }

  out.addEmpty();
  // The %-2d pads a single digit to two places, so 1 and 16 leave the text after them in the same
  // column.
  out.add("%s%-2d%s", before(FieldId::exchangeType), h.exchangeType(), after(FieldId::exchangeType));
  out.add("%s%-2d%s", before(FieldId::cardCount), h.cardCount(), after(FieldId::cardCount));
  // Short counts keep the following text in the column of the others.
  out.add(h.lineCount() <= 9 ? "%s%d %s" : "%s%d%s", before(FieldId::lineCount), h.lineCount(),
          after(FieldId::lineCount));

  out.addEmpty();
  out.add("%s", t(h.variant() != 0 ? textNumber::variantTen : textNumber::variantEight));
  const bool modeShown =
      h.exchangeType() == 1 && h.cardCount() == 0 && (h.lineCount() == 3 || h.lineCount() == 8);
  if (modeShown) out.add("%s", t(h.mode() != 0 ? textNumber::modeOne : textNumber::modeZero));
  return out.count();
}

void showExchangeInfo() {
  char lines[exchangeInfoLineCount][ui::linesBoxLineSize] = {};
  const int count = exchangeInfoLines(lines);
  std::size_t widest = 0;
  for (int k = 0; k < count; ++k) widest = std::max(widest, std::strlen(lines[k]));
  ui::linesBox(lines, count, static_cast<int>(widest) + 1);
}

}  // namespace configMenu
