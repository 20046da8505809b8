/*
 * Stores and looks up numbered texts in fixed arrays, one per category. get and set check the
 * number against the category's shape, then share one unchecked lookup of the entry; the free
 * functions pass through the current table, whose absence ends the process.
 */
#include "text/textTable.h"

#include <cstring>

namespace text {

// Self is deduced const or not, so one switch serves both get and set.
template <typename Self>
auto* TextTable::entry(Self& self, Category category, int n) {
  switch (category) {
    case Category::help:
      return self.help_[n].data();
    case Category::menu:
      return self.menu_[n].data();
    case Category::keys:
      return self.keys_[n].data();
    case Category::qhlp:
      return self.qhlp_[n].data();
    case Category::text:
      return self.text_[n].data();
    case Category::flow:
      return self.flow_[n].data();
    case Category::icon:
      break;
  }
  return self.icon_[n].data();
}

const char* TextTable::get(Category category, int n) const {
  if (n < 0 || n >= shapeOf(category).count) return "";
  return entry(*this, category, n);
}

void TextTable::set(Category category, int n, std::string_view text) {
  // The loader checks numbers and lengths first; anything else is ignored
  // rather than written past the entry.
  const CategoryShape& shape = shapeOf(category);
  if (n < 0 || n >= shape.count || static_cast<int>(text.size()) > shape.maxLength) return;
  char* target = entry(*this, category, n);
  std::memcpy(target, text.data(), text.size());
  // Fits because each entry has maxLength + 1 bytes: a KEYS text of length 1 ends at index 1.
  target[text.size()] = '\0';
}

const char* get(Category category, int n) { return TextTable::current().get(category, n); }

std::uint16_t languageNumber() { return TextTable::current().languageNumber; }

}  // namespace text
