#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lang/languageSources.h"
#include "text/languageFile.h"
#include "text/textTable.h"

namespace langtest {
namespace {

using text::Category;

struct ShippedFile {
  const char* name;
  std::string (*content)();
  unsigned languageNumber;
};

const std::vector<ShippedFile> shippedFiles = {
    {"english.lgn", englishFile, 44},
    {"german.lgn", germanFile, 49},
};

// Reads `content` through the program's loader; the fault message, if any,
// goes to `fault`.
std::unique_ptr<text::TextTable> load(const std::string& content, std::string& fault) {
  auto table = std::make_unique<text::TextTable>();
  std::FILE* file = std::tmpfile();
  if (!file) throw std::runtime_error("no temporary file");
  std::fwrite(content.data(), 1, content.size(), file);
  std::rewind(file);
  fault = text::readLanguageFile(file, *table).value_or("");
  std::fclose(file);
  return table;
}

TEST(ShippedLanguageFiles, LoadWithoutFaultAndSetTheirLanguageNumber) {
  for (const ShippedFile& f : shippedFiles) {
    SCOPED_TRACE(f.name);
    std::string fault;
    const auto table = load(f.content(), fault);
    EXPECT_EQ(fault, "");
    EXPECT_EQ(table->languageNumber, f.languageNumber) << "the exchange takes this number as the language";
  }
}

std::string describe(const EntryKey& key) {
  static const std::map<char, const char*> names = {{'H', "HELP"}, {'M', "MENU"}, {'K', "KEYS"}, {'Q', "QHLP"},
                                                     {'T', "TEXT"}, {'F', "FLOW"}, {'I', "ICON"}, {'N', "NUMB"}};
  const auto name = names.find(key.first);
  return std::string(name != names.end() ? name->second : "?") + " " + std::to_string(key.second);
}

std::string missingFrom(const std::set<EntryKey>& present, const std::set<EntryKey>& wanted) {
  std::string list;
  for (const EntryKey& key : wanted) {
    if (!present.count(key)) list += "\n  " + describe(key);
  }
  return list;
}

TEST(ShippedLanguageFiles, GermanDefinesExactlyTheEnglishEntries) {
  const std::set<EntryKey> english = entryKeys(englishFile());
  const std::set<EntryKey> german = entryKeys(germanFile());
  ASSERT_FALSE(english.empty());
  EXPECT_EQ(missingFrom(german, english), "") << "entries of english.lgn that german.lgn lacks";
  EXPECT_EQ(missingFrom(english, german), "") << "entries of german.lgn that english.lgn lacks";
}

// The entries of each pull-down that the program builds from MENU n and
// KEYS n: within one of them a typed letter must pick one entry only.
struct PullDown {
  const char* name;
  std::vector<int> entries;
};

std::vector<int> range(int first, int last) {
  std::vector<int> numbers;
  for (int n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

std::vector<PullDown> pullDowns() {
  std::vector<int> exchange = range(17, 32);
  exchange.insert(exchange.end(), {50, 51});
  return {{"first pull-down", range(1, 8)},
          {"window menu", range(10, 15)},
          {"exchange menu", exchange},
          {"charges menu", range(34, 42)}};
}

// A hot letter is matched without regard to case; typed umlauts count as
// their capitals in the PC character set.
int capital(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if (c == 0x84) return 0x8E;  // a umlaut
  if (c == 0x94) return 0x99;  // o umlaut
  if (c == 0x81) return 0x9A;  // u umlaut
  return c;
}

TEST(ShippedLanguageFiles, HotLettersAreMarkedInTheirTextAndUniqueInTheirMenu) {
  for (const ShippedFile& f : shippedFiles) {
    SCOPED_TRACE(f.name);
    std::string fault;
    const auto table = load(f.content(), fault);
    ASSERT_EQ(fault, "");
    for (const PullDown& menu : pullDowns()) {
      SCOPED_TRACE(menu.name);
      std::map<int, int> entryOfLetter;
      for (int n : menu.entries) {
        const std::string label = table->get(Category::menu, n);
        const char letter = table->character(Category::keys, n);
        if (label.empty() || letter == 0) continue;
        // The drawing marks the first character equal to the letter, case and all.
        EXPECT_NE(label.find(letter), std::string::npos) << "KEYS " << n << " '" << letter << "' in \"" << label << '"';
        const auto [other, fresh] = entryOfLetter.emplace(capital(static_cast<unsigned char>(letter)), n);
        EXPECT_TRUE(fresh) << "KEYS " << n << " and KEYS " << other->second << " share the letter '" << letter << "'";
      }
    }
  }
}

// Alt and a title's first capital letter opens that title; two titles with
// the same letter leave the later one out of reach.
TEST(ShippedLanguageFiles, MenuTitlesHaveDistinctFirstCapitals) {
  for (const ShippedFile& f : shippedFiles) {
    SCOPED_TRACE(f.name);
    std::string fault;
    const auto table = load(f.content(), fault);
    ASSERT_EQ(fault, "");
    const std::vector<std::string> titles = {table->get(Category::menu, 0), table->get(Category::menu, 9),
                                             table->get(Category::menu, 16), table->get(Category::menu, 33),
                                             table->get(Category::text, 54)};
    std::map<char, std::string> titleOfLetter;
    for (const std::string& title : titles) {
      const auto at = title.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
      ASSERT_NE(at, std::string::npos) << '"' << title << "\" cannot be opened with Alt";
      const auto [other, fresh] = titleOfLetter.emplace(title[at], title);
      EXPECT_TRUE(fresh) << '"' << title << "\" and \"" << other->second << "\" share Alt+" << title[at];
    }
  }
}

// The help window holds at most 1023 characters of a page: the general page
// (from the first HELP entry starting with "-") and each topic (from an entry
// starting with "_") run up to the next topic or HELP 199.
TEST(ShippedLanguageFiles, EveryHelpPageFitsTheHelpWindow) {
  constexpr int firstPage = 100, lastPage = 199;
  constexpr std::size_t pageCapacity = 1023;
  for (const ShippedFile& f : shippedFiles) {
    SCOPED_TRACE(f.name);
    std::string fault;
    const auto table = load(f.content(), fault);
    ASSERT_EQ(fault, "");
    int topics = 0;
    bool generalSeen = false;
    for (int n = firstPage; n <= lastPage; ++n) {
      const char first = table->character(Category::help, n);
      const bool general = first == '-' && !generalSeen;
      if (first != '_' && !general) continue;
      generalSeen = generalSeen || general;
      topics += first == '_';
      std::string page = table->get(Category::help, n);
      for (int m = n + 1; m <= lastPage && table->character(Category::help, m) != '_'; ++m) {
        page += table->get(Category::help, m);
      }
      EXPECT_LE(page.size(), pageCapacity) << "the page of HELP " << n;
    }
    EXPECT_TRUE(generalSeen) << "a general page";
    EXPECT_GT(topics, 0);
  }
}

}  // namespace
}  // namespace langtest
