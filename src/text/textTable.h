#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "support/currentObject.h"

// The numbered texts of the running program.
//
// The program owns one TextTable for the whole run and makes it current once
// (TextTable::makeCurrent, as the program's constructor does); other tables,
// read only to be looked at, never take over the lookups. Everything else
// reaches the current one through the free lookups at the end of this
// header, for example text::text(234) or text::keys(8). Before the language
// file is loaded the table is empty, and every lookup gives an empty text or
// character 0. Pre for the free lookups: a table was made current.

namespace text {

enum class Category { help, menu, keys, qhlp, text, flow, icon };

// Size of each category: how many entries and the longest text an entry
// holds. Every entry keeps one more byte for its terminator.
struct CategoryShape {
  Category category;
  char letter;  // the entry letter in the language file
  const char* name;
  int count;
  int maxLength;
};

inline constexpr std::array<CategoryShape, 7> categoryShapes = {{
    {Category::help, 'H', "HELP", 240, 79},
    {Category::menu, 'M', "MENU", 60, 25},
    {Category::keys, 'K', "KEYS", 60, 1},
    {Category::qhlp, 'Q', "QHLP", 60, 60},
    {Category::text, 'T', "TEXT", 500, 60},
    {Category::flow, 'F', "FLOW", 30, 1},
    {Category::icon, 'I', "ICON", 160, 24},
}};

constexpr const CategoryShape& shapeOf(Category category) {
  return categoryShapes[static_cast<int>(category)];
}

// Invariant: every entry is terminated within its category's length, and an
// entry that was never stored is empty.
class TextTable : public support::CurrentObject<TextTable> {
 public:
  static constexpr const char* currentName = "the text table";

  // An empty table, not current until made so.
  TextTable() : CurrentObject(support::notCurrentYet) {}

  // Entry n of a category; an empty text for a number outside the category.
  const char* get(Category category, int n) const;
  // The single character of a KEYS or FLOW entry (the first character of any
  // other entry); 0 when the entry is empty.
  char character(Category category, int n) const { return get(category, n)[0]; }

  // Pre: n is inside the category and the text is at most its longest length.
  void set(Category category, int n, std::string_view text);

  std::uint16_t languageNumber = 0;

 private:
  template <int Count, int MaxLength>
  using Entries = std::array<std::array<char, MaxLength + 1>, Count>;

  // Entry n of a category, as const as the table. Pre: n is inside it.
  template <typename Self>
  static auto* entry(Self& self, Category category, int n);

  Entries<240, 79> help_{};
  Entries<60, 25> menu_{};
  Entries<60, 1> keys_{};
  Entries<60, 60> qhlp_{};
  Entries<500, 60> text_{};
  Entries<30, 1> flow_{};
  Entries<160, 24> icon_{};
};

// Lookups in the current table.
const char* get(Category category, int n);
inline const char* help(int n) { return get(Category::help, n); }
inline const char* menu(int n) { return get(Category::menu, n); }
inline const char* qhlp(int n) { return get(Category::qhlp, n); }
inline const char* text(int n) { return get(Category::text, n); }
inline const char* icon(int n) { return get(Category::icon, n); }
inline char keys(int n) { return get(Category::keys, n)[0]; }
inline char flow(int n) { return get(Category::flow, n)[0]; }
std::uint16_t languageNumber();

}  // namespace text
