#include "text/languageFile.h"

#include <cstdio>

#include "pc/dos.h"
#include "pc/fatalExit.h"
#include "support/exitCodes.h"
#include "support/ownedFile.h"

namespace text {

namespace {

// Entry line layout: "#", the category letter, four skipped characters, three
// number characters, anything up to the opening quote, the text, the closing
// quote, and the rest of the line, which is ignored.
constexpr char entryMark = '#';
constexpr char endLetter = 'E';
constexpr char numberLetter = 'N';
constexpr char quote = '"';
constexpr int skippedCharacters = 4;
constexpr int numberCharacters = 3;
// Texts longer than this between the quotes are refused whatever their category.
constexpr std::size_t longestText = 79;
// A number entry with a longer text leaves the language number as it is.
constexpr std::size_t longestLanguageNumber = 5;

// The loader's own messages; they are needed before any text exists and keep
// their original wording.
constexpr const char* openFailureMessage = "Initalisation Failure - Could not find file DEFAULT.LNG";
constexpr const char* missingEndMessage = "Unexpected end of file DEFAULT.LNG - (missing #END)";

std::string inLine(int line) { return " in line " + std::to_string(line); }

// "0" to "9" count 0 to 9 and "A" to "F" count 10 to 15; anything else 0.
int digitValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

const CategoryShape* shapeForLetter(int letter) {
  for (const CategoryShape& shape : categoryShapes) {
    if (shape.letter == letter) return &shape;
  }
  return nullptr;
}

class LanguageReader {
 public:
  LanguageReader(std::FILE* file, TextTable& table) : file_(file), table_(table) {}

  std::optional<std::string> read() {
    for (;;) {
      // Line 1, and the rest of every line after an entry or a comment, is
      // skipped up to its line feed; only a "#" that follows a line feed
      // starts an entry.
      int c;
      while ((c = std::fgetc(file_)) != '\n') {
        if (c == EOF) return missingEndMessage;
      }
      ++line_;
      while ((c = std::fgetc(file_)) == '\n') ++line_;
      if (c == EOF) return missingEndMessage;
      if (c != entryMark) continue;
      bool ended = false;
      if (auto fault = readEntry(ended)) return fault;
      if (ended) return std::nullopt;
    }
  }

 private:
  std::string missingQuote() const { return std::string("Missing ") + quote + inLine(line_); }

  // The next character of the entry's line before its text is complete; a
  // line feed there leaves the entry without its quotes.
  bool nextInLine(int& c) {
    c = std::fgetc(file_);
    return c != EOF && c != '\n';
  }

  std::optional<std::string> readEntry(bool& ended) {
    int letter;
    if (!nextInLine(letter)) return missingQuote();
    if (letter == endLetter) {
      ended = true;
      return std::nullopt;
    }
    int c;
    for (int i = 0; i < skippedCharacters; ++i) {
      if (!nextInLine(c)) return missingQuote();
    }
    int number = 0;
    for (int i = 0; i < numberCharacters; ++i) {
      if (!nextInLine(c)) return missingQuote();
      number = number * 10 + digitValue(c);
    }
    do {
      if (!nextInLine(c)) return missingQuote();
    } while (c != quote);
    std::string text;
    for (;;) {
      if (!nextInLine(c)) return missingQuote();
      if (c == quote) break;
      text += static_cast<char>(c);
      if (text.size() > longestText) return "Line too long" + inLine(line_);
    }
    return store(letter, number, text);
  }

  std::optional<std::string> store(int letter, int number, const std::string& text) {
    if (letter == numberLetter) {
      if (!text.empty() && text.size() <= longestLanguageNumber) {
        unsigned value = 0;
        for (char digit : text) value = value * 10 + digitValue(static_cast<unsigned char>(digit));
        table_.languageNumber = static_cast<std::uint16_t>(value);
      }
      return std::nullopt;
    }
    const CategoryShape* shape = shapeForLetter(letter);
    if (!shape) return "Unknown IDENTIFIER" + inLine(line_);
    if (number >= shape->count) return std::string(shape->name) + " number too big" + inLine(line_);
    if (static_cast<int>(text.size()) > shape->maxLength) {
      return std::string(shape->name) + " text > " + std::to_string(shape->maxLength) + " chars" +
             inLine(line_);
    }
    table_.set(shape->category, number, text);
    return std::nullopt;
  }

  std::FILE* file_;
  TextTable& table_;
  int line_ = 1;
};

}  // namespace

std::optional<std::string> readLanguageFile(std::FILE* file, TextTable& table) {
  return LanguageReader(file, table).read();
}

void loadLanguageFile(TextTable& table) {
  support::OwnedFile file(pc::dosOpen(languageFileName, "r"));
  std::optional<std::string> fault = openFailureMessage;
  if (file) fault = readLanguageFile(file.get(), table);
  file.reset();
  if (fault) pc::fatalExit(*fault, exitCode::console::failure, pc::MessageStream::standardOutput);
}

}  // namespace text
