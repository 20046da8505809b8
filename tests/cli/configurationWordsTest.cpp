/*
 * Checks the words that showConfiguration, diffConfigurations and compareConfigurations give for
 * the raw bytes of an exchange configuration, as plain text and as JSON, and separately the
 * conversion from code page 437 to UTF-8. Inputs start as the factory settings of one of three
 * models and are changed through the image's setters or by overwriting single bytes. The output is
 * then compared as whole strings or cut back into lines and cells by the helpers. Its words come
 * from the text table that is current, so a language must be loaded and made current before
 * anything is shown; the fixture does this for English.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/configurationWords.h"
#include "config/exchangeImage.h"
#include "exchange/factoryImage.h"
#include "pc/codePage437.h"
#include "session/configurationFile.h"
#include "support/consoleImageExchange.h"
#include "support/testPaths.h"
#include "text/languageFile.h"
#include "text/textTable.h"

namespace cli {
namespace {

namespace header = config::header;
namespace record = config::record;

// Type 2, 24 extensions, 4 trunk cards of ten positions: every line record in use.
constexpr int cardsModel = 8;
// Type 1, 8 extensions: with its default software, the long format.
constexpr int smallModel = 1;
// Type 2, 4 trunk cards, no extensions.
constexpr int trunksOnlyModel = 6;

// Throws on failure because the fixture calls this from its constructor, where gtest's fatal
// assertions cannot be used. The exception ends the test there, so it does not go on to compare
// words from a table that was not filled.
void loadLanguage(text::TextTable& table, const std::string& name) {
  const std::string path = sourceDir() + "/lang/" + name;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) throw std::runtime_error("cannot read " + path);
  const auto fault = text::readLanguageFile(file, table);
  // Closed before the result is looked at, so that the throw for a faulty file does not leave it
  // open.
  std::fclose(file);
  if (fault) throw std::runtime_error(name + ": " + *fault);
}

// The model's default software version goes into the image along with its settings, and it decides
// the record format: smallModel comes with 2.10 and has the second switch, cardsModel comes with
// 3.05 and has not. Expected rows and headings depend on this pairing.
config::ExchangeImage factory(int model) {
  return support::consoleImageOf(exchange::factoryImage(model, exchange::defaultVersion(model)));
}
session::ConfigurationBytes factoryBytes(int model) { return session::configurationBytes(factory(model)); }

// The offset in the file of a byte of a line's record.
std::size_t recordByte(int lineNumber, std::size_t field) {
  return config::recordsOffset +
         static_cast<std::size_t>(config::lineIndexOf(lineNumber)) * config::recordSize + field;
}

// A newline at the very end adds no empty last line, so back() is the last line with text and the
// row count of a table is not one too high. Empty lines in between are kept; tableOf needs them to
// find the table.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The value shown after "label:" in the exchange-wide part of `show`.
std::string shownValue(const std::string& shown, const std::string& label) {
  // The colon belongs to the match: without it "Special line" would also match "Special line
  // on/off". The first matching line wins.
  for (const std::string& line : linesOf(shown)) {
    if (line.starts_with(label + ":")) {
      // A label with nothing but spaces after it gives an empty string, which is what an unused
      // number slot is expected to show. A label that is missing altogether gives the marker text
      // below, so the two cases cannot be confused.
      const std::size_t value = line.find_first_not_of(' ', label.size() + 1);
      return value == std::string::npos ? "" : line.substr(value);
    }
  }
  return "<no line " + label + ">";
}

// The line table of `show` (ASCII texts only), each row cut into cells at
// the columns where the heading's labels start.
std::vector<std::vector<std::string>> tableOf(const std::string& shown) {
  const std::vector<std::string> lines = linesOf(shown);
  // The exchange-wide part ends at the first empty line and the heading of the table follows it.
  std::size_t first = 0;
  while (first < lines.size() && !lines[first].empty()) ++first;
  std::vector<std::vector<std::string>> rows;
  // Steps from the empty line to the heading. Without an empty line, or with nothing after it, the
  // result is an empty table, which is why callers assert that it is not empty before they use row
  // 0.
  if (++first >= lines.size()) return rows;
  const std::string& heading = lines[first];
  std::vector<std::size_t> starts = {0};
  // A column starts at a character with two spaces before it, so the single space inside "Call
  // class" does not split that label. The scan begins at 2 because it looks back two characters;
  // column 0 is entered by hand.
  for (std::size_t i = 2; i < heading.size(); ++i) {
    if (heading[i] != ' ' && heading[i - 1] == ' ' && heading[i - 2] == ' ') starts.push_back(i);
  }
  // Starts at the heading itself, so row 0 of the result holds the labels and the lines of the
  // exchange follow from row 1.
  for (std::size_t r = first; r < lines.size(); ++r) {
    std::vector<std::string> cells;
    for (std::size_t c = 0; c < starts.size(); ++c) {
      const std::size_t end = c + 1 < starts.size() ? starts[c + 1] : std::string::npos;
      // A row that ends before this column gives an empty cell instead of an out-of-range substr.
      // For the last column `end` is npos, and substr stops at the end of the row. Columns are
      // counted in bytes, so a character of two bytes in UTF-8 would shift the cells after it.
      std::string cell = starts[c] < lines[r].size() ? lines[r].substr(starts[c], end - starts[c]) : "";
      while (!cell.empty() && cell.back() == ' ') cell.pop_back();
      cells.push_back(cell);
    }
    rows.push_back(cells);
  }
  return rows;
}

// The pointer leads into `table`, so the table must be kept in a variable for as long as the row
// is used. The heading is searched too, but its first cell is "Line" and matches no number. Null
// means that the line has no row.
const std::vector<std::string>* rowOf(const std::vector<std::vector<std::string>>& table,
                                      const std::string& line) {
  for (const auto& row : table) {
    if (!row.empty() && row[0] == line) return &row;
  }
  return nullptr;
}

// Gives each test a table of its own with the English words, made current before the test body
// runs. The functions under test take no table as an argument, so a test changes what they say by
// changing `texts` or by making another table current.
class ConfigurationWordsTest : public ::testing::Test {
 protected:
  ConfigurationWordsTest() {
    texts.makeCurrent();
    loadLanguage(texts, "english.lgn");
  }

  text::TextTable texts;
};

// An expected value of "" means that the label is there with nothing after it. In the masks each
// position is one extension: a set one shows its digit, a clear one a middle dot, so a mask of 15
// reads as 1234 and four dots.
TEST_F(ConfigurationWordsTest, ShowNamesTheExchangeWideSettingsWithTheDialogsWords) {
  struct Case {
    int model;
    const char* label;
    const char* value;
  };
  const Case cases[] = {
      {cardsModel, "Exchange model", "Type 2, 24 extensions, 4 trunk cards"},
      {cardsModel, "Exchange type", "2"},
      {cardsModel, "Trunk cards", "4"},
      {cardsModel, "Extensions", "24"},
      {cardsModel, "Trunk card variant", "10 positions per trunk card"},
      // The minor version keeps its two digits.
      {cardsModel, "Software version", "3.05"},
      {cardsModel, "Operating mode", "Mode 0: number slots"},
      {cardsModel, "Special line on/off", "Off"},
      {cardsModel, "Special line", "No special line"},
      {cardsModel, "Target line or groups", "Extension 21"},
      {cardsModel, "Line number A", "Extension 21"},
      {cardsModel, "Digit string B", "00"},
      {cardsModel, "Number of slot 1", "0800111222"},
      {cardsModel, "Number of slot 2", ""},
      // A mask of a large exchange shows its first eight extensions, an
      // absent one as the middle dot of the PC character set.
      {cardsModel, "Slot 1", "1234\u00B7\u00B7\u00B7\u00B7"},
      {smallModel, "Software version", "2.10"},
      {smallModel, "Language number", "49"},
      {smallModel, "Special line", "Line 21"},
      {smallModel, "Target line or groups", "Four groups of extensions"},
      {smallModel, "Group 2", "\u00B7\u00B734\u00B7\u00B7\u00B7\u00B7"},
      {trunksOnlyModel, "Exchange model", "Type 2, 4 trunk cards"},
      {trunksOnlyModel, "Group 1", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shownValue(showConfiguration(factoryBytes(c.model), false), c.label), c.value)
        << "model " << c.model << ", " << c.label;
  }
}

// The row count is the extensions plus the positions of the trunk cards: 24 + 4 * 10 = 64 with
// variant 1, 24 + 4 * 8 = 56 with variant 0. With eight positions the numbers of each card stop
// short, so 59 and 60 are missing while 61 begins the next card.
TEST_F(ConfigurationWordsTest, ShowHasOneRowPerLineOfTheModel) {
  struct Case {
    const char* name;
    int model;
    std::uint8_t variant;
    std::size_t rows;
    std::vector<int> shown;
    std::vector<int> notShown;
  };
  const Case cases[] = {
      {"ten positions per card", cardsModel, 1, 64, {21, 44, 51, 59, 60, 90}, {}},
      {"eight positions per card", cardsModel, 0, 56, {21, 44, 51, 58, 61, 88}, {59, 60, 69, 70, 89, 90}},
      {"trunk cards only", trunksOnlyModel, 1, 40, {51, 90}, {21}},
      {"eight extensions", smallModel, 1, 8, {21, 28}, {29, 51}},
  };
  for (const Case& c : cases) {
    config::ExchangeImage image = factory(c.model);
    image.header().setVariant(c.variant);
    const auto table = tableOf(showConfiguration(session::configurationBytes(image), false));
    ASSERT_FALSE(table.empty()) << c.name;
    // One row of the table is the heading.
    EXPECT_EQ(table.size() - 1, c.rows) << c.name;
    for (int n : c.shown) EXPECT_NE(rowOf(table, std::to_string(n)), nullptr) << c.name << ": line " << n;
    for (int n : c.notShown) EXPECT_EQ(rowOf(table, std::to_string(n)), nullptr) << c.name << ": line " << n;
  }
}

// Whole rows are compared, so a column that is added, dropped or moved fails here. The heading has
// seven labels without the long format and eight with it. Cells that do not apply to a line stay
// empty but keep their place.
TEST_F(ConfigurationWordsTest, ShowRowsGiveEachLinesSettingsInWords) {
  using Row = std::vector<std::string>;
  const auto cards = tableOf(showConfiguration(factoryBytes(cardsModel), false));
  ASSERT_FALSE(cards.empty());
  EXPECT_EQ(cards[0],
            (Row{"Line", "Call class", "Device", "Target", "First switch", "Code", "External number"}));
  ASSERT_NE(rowOf(cards, "21"), nullptr);
  EXPECT_EQ(*rowOf(cards, "21"), (Row{"21", "Internal calls only", "Fax", "No target", "On", "1234", ""}));
  EXPECT_EQ(*rowOf(cards, "22"), (Row{"22", "Local calls", "Telephone", "#21", "Off", "0000", ""}));
  EXPECT_EQ(*rowOf(cards, "24"),
            (Row{"24", "National calls", "Modem", "External number", "Off", "0000", "01719876543"}));
  // A trunk position has only a target, a code and an external number.
  EXPECT_EQ(*rowOf(cards, "90"), (Row{"90", "", "", "#21", "", "0000", ""}));

  // An exchange with the long format has the second switch, and kind 5.
  const auto small = tableOf(showConfiguration(factoryBytes(smallModel), false));
  ASSERT_FALSE(small.empty());
  EXPECT_EQ(small[0], (Row{"Line", "Call class", "Device", "Target", "First switch", "Second switch", "Code",
                           "External number"}));
  EXPECT_EQ(*rowOf(small, "21"),
            (Row{"21", "Internal calls only", "Fax", "No target", "On", "On", "1234", ""}));
  EXPECT_EQ(*rowOf(small, "23"),
            (Row{"23", "Local calls", "Mobile handset", "No target", "On", "Off", "0000", ""}));
}

TEST_F(ConfigurationWordsTest, ShowAsJsonHasAFieldPerLineAndALinePerLine) {
  const std::vector<std::string> json = linesOf(showConfiguration(factoryBytes(cardsModel), true));
  ASSERT_GT(json.size(), 3u);
  EXPECT_EQ(json[0], "{");
  EXPECT_EQ(json[1], "  \"exchange\": {");
  EXPECT_EQ(json[2],
            "    \"model\": {\"label\": \"Exchange model\", \"value\": 8, \"text\": \"Type 2, 24 extensions, "
            "4 trunk "
            "cards\"},");
  EXPECT_EQ(json[json.size() - 2], "  ]");
  EXPECT_EQ(json.back(), "}");

  const auto has = [&json](const std::string& line) {
    return std::find(json.begin(), json.end(), line) != json.end();
  };
  EXPECT_TRUE(
      has("    \"version\": {\"label\": \"Software version\", \"value\": \"3.05\", \"text\": \"3.05\"},"));
  EXPECT_TRUE(
      has("    \"slotMask1\": {\"label\": \"Slot 1\", \"value\": 15, \"text\": "
          "\"1234\u00B7\u00B7\u00B7\u00B7\"},"));
  EXPECT_TRUE(
      has("    \"numberSlot2\": {\"label\": \"Number of slot 2\", \"value\": \"\", \"text\": \"\"},"));
  EXPECT_TRUE(has("  \"lines\": ["));
  EXPECT_TRUE(
      has("    {\"number\": 22, \"index\": 1, \"fields\": {"
          "\"class\": {\"label\": \"Call class\", \"value\": 2, \"text\": \"Local calls\"}, "
          "\"kind\": {\"label\": \"Device\", \"value\": 0, \"text\": \"Telephone\"}, "
          "\"target\": {\"label\": \"Target\", \"value\": 21, \"text\": \"#21\"}, "
          "\"switchA\": {\"label\": \"First switch\", \"value\": 0, \"text\": \"Off\"}, "
          "\"code\": {\"label\": \"Code\", \"value\": \"0000\", \"text\": \"0000\"}, "
          "\"externalNumber\": {\"label\": \"External number\", \"value\": \"\", \"text\": \"\"}}},"));
  EXPECT_TRUE(
      has("    {\"number\": 90, \"index\": 63, \"fields\": {"
          "\"target\": {\"label\": \"Target\", \"value\": 21, \"text\": \"#21\"}, "
          "\"code\": {\"label\": \"Code\", \"value\": \"0000\", \"text\": \"0000\"}, "
          "\"externalNumber\": {\"label\": \"External number\", \"value\": \"\", \"text\": \"\"}}}"));
}

TEST_F(ConfigurationWordsTest, JsonEscapesWhatTheLanguageFileHolds) {
  texts.set(text::Category::text, 139, "Mode \"0\\1\"");
  texts.set(text::Category::text, 137, "tab\there\x01");
  const std::string json = showConfiguration(factoryBytes(cardsModel), true);
  EXPECT_NE(
      json.find(
          "\"mode\": {\"label\": \"Mode \\\"0\\\\1\\\"\", \"value\": 0, \"text\": \"tab\\there\\u0001\"}"),
      std::string::npos)
      << json.substr(0, 400);
}

// A few changes to a 24-line exchange with cards: exchange-wide fields, two
// lines, and a reserved byte that no field shows.
class ConfigurationDiffTest : public ConfigurationWordsTest {
 protected:
  ConfigurationDiffTest() {
    config::ExchangeImage edited = factory(cardsModel);
    // `h` is a view: what is set through it lands in `edited`, although `h` itself is const. The
    // bytes for `b` must therefore be taken after the last change.
    const config::ImageHeader h = edited.header();
    h.setMode(1);
    h.setDigitsA("0891");
    h.bytes()[header::reserved + 1] = 0x42;
    edited.record(config::lineIndexOf(23)).setLineClass(3);
    edited.record(config::lineIndexOf(23)).setCode("77");
    edited.record(config::lineIndexOf(51)).setTarget(record::targetNone);
    b = session::configurationBytes(edited);
  }

  session::ConfigurationBytes a = factoryBytes(cardsModel);
  session::ConfigurationBytes b;
};

// Fixes the order as well as the words: exchange-wide fields, then header bytes that no field
// accounts for, then the lines by number. Raw bytes are named by their decimal offset and shown in
// hex; byte 101 is header::reserved + 1.
TEST_F(ConfigurationDiffTest, ListsOnlyWhatDiffersFieldByFieldAndLineByLine) {
  EXPECT_EQ(diffConfigurations(a, b, false),
            "Operating mode: Mode 0: number slots -> Mode 1: lines A and B, digit strings\n"
            "Digit string A: 0 -> 0891\n"
            "header byte 101: 0x00 -> 0x42\n"
            "Line 23:\n"
            "  Call class: Local calls -> Incoming calls only\n"
            "  Code: 0000 -> 77\n"
            "Line 51:\n"
            "  Target: #21 -> No target\n");
  EXPECT_TRUE(configurationsDiffer(a, b));
}

// Digit strings and codes are JSON strings, which keeps the leading zero of 0891. A raw byte has
// its value as a number and its hex form as text, so 0x42 comes with the value 66.
TEST_F(ConfigurationDiffTest, AsJsonGivesBothSidesOfEachChange) {
  EXPECT_EQ(
      diffConfigurations(a, b, true),
      "{\n"
      "  \"exchange\": {\n"
      "    \"mode\": {\"label\": \"Operating mode\", "
      "\"a\": {\"value\": 0, \"text\": \"Mode 0: number slots\"}, "
      "\"b\": {\"value\": 1, \"text\": \"Mode 1: lines A and B, digit strings\"}},\n"
      "    \"digitsA\": {\"label\": \"Digit string A\", "
      "\"a\": {\"value\": \"0\", \"text\": \"0\"}, \"b\": {\"value\": \"0891\", \"text\": \"0891\"}},\n"
      "    \"byte101\": {\"label\": \"header byte 101\", "
      "\"a\": {\"value\": 0, \"text\": \"0x00\"}, \"b\": {\"value\": 66, \"text\": \"0x42\"}}\n"
      "  },\n"
      "  \"lines\": [\n"
      "    {\"number\": 23, \"index\": 2, \"changes\": {"
      "\"class\": {\"label\": \"Call class\", "
      "\"a\": {\"value\": 2, \"text\": \"Local calls\"}, \"b\": {\"value\": 3, \"text\": \"Incoming calls "
      "only\"}}, "
      "\"code\": {\"label\": \"Code\", "
      "\"a\": {\"value\": \"0000\", \"text\": \"0000\"}, \"b\": {\"value\": \"77\", \"text\": \"77\"}}}},\n"
      "    {\"number\": 51, \"index\": 24, \"changes\": {"
      "\"target\": {\"label\": \"Target\", "
      "\"a\": {\"value\": 21, \"text\": \"#21\"}, \"b\": {\"value\": 0, \"text\": \"No target\"}}}}\n"
      "  ]\n"
      "}\n");
}

// No difference is an empty string as text, but still a complete document as JSON, so a program
// that parses the output needs no special case.
TEST_F(ConfigurationDiffTest, EqualConfigurationsGiveNoTextAndAnEmptyDocument) {
  EXPECT_EQ(diffConfigurations(a, a, false), "");
  EXPECT_EQ(diffConfigurations(b, b, true), "{\n  \"exchange\": {},\n  \"lines\": []\n}\n");
  EXPECT_FALSE(configurationsDiffer(a, a));
}

// Each case changes one byte that leaves the shown fields as they were: digit string A is just
// "0", so a digit three places further on is not part of it, and a trunk position has no class.
// The change must then appear as a raw byte, counted from the start of the header or of that
// line's record.
TEST_F(ConfigurationWordsTest, BytesThatNoDifferingFieldShowsAreListedRaw) {
  struct Case {
    const char* name;
    int model;
    std::size_t offset;
    std::uint8_t value;
    const char* diff;
  };
  const Case cases[] = {
      {"reserved header byte", cardsModel, header::reserved + 5, 0x80, "header byte 105: 0x00 -> 0x80\n"},
      {"a digit beyond the digit string's length", cardsModel, header::digitsA + 3, '7',
       "header byte 64: 0x00 -> 0x37\n"},
      {"a nibble after the end of a number", cardsModel, header::numberSlots + 2 * header::slotSize + 1, 0x12,
       "header byte 17: 0xFF -> 0x12\n"},
      {"a record's own index", cardsModel, recordByte(30, record::index), 0x63,
       "Line 30:\n  record byte 0: 0x09 -> 0x63\n"},
      {"a trunk position's class", cardsModel, recordByte(51, record::lineClass), 3,
       "Line 51:\n  record byte 1: 0x00 -> 0x03\n"},
      {"the second switch without the long format", cardsModel, recordByte(21, record::switchB), 1,
       "Line 21:\n  record byte 17: 0x00 -> 0x01\n"},
      {"a line the model does not have", trunksOnlyModel, recordByte(21, record::lineKind), 4,
       "Line 21:\n  record byte 2: 0x00 -> 0x04\n"},
      {"an extension's reserved byte", smallModel, recordByte(28, record::reserved + 2), 9,
       "Line 28:\n  record byte 20: 0x00 -> 0x09\n"},
  };
  for (const Case& c : cases) {
    const session::ConfigurationBytes a = factoryBytes(c.model);
    session::ConfigurationBytes b = a;
    b[c.offset] = c.value;
    EXPECT_EQ(diffConfigurations(a, b, false), c.diff) << c.name;
  }
}

// XOR with a value other than zero changes a byte whatever it held, which a fixed replacement
// would not. The loop also reaches the bytes that set the model, the line count and the version,
// so the comparison has to cope with values no real configuration has. Three models are used
// because the model decides which bytes belong to a field.
TEST_F(ConfigurationWordsTest, EveryChangedByteShowsInTheDiff) {
  for (const int model : {cardsModel, smallModel, trunksOnlyModel}) {
    const session::ConfigurationBytes a = factoryBytes(model);
    for (std::size_t offset = 0; offset < a.size(); ++offset) {
      session::ConfigurationBytes b = a;
      b[offset] ^= 0x5A;
      EXPECT_FALSE(compareConfigurations(a, b).empty()) << "model " << model << ", byte " << offset;
      EXPECT_TRUE(configurationsDiffer(a, b));
    }
  }
}

// The factory value is 1, and 2 reads as "On" as well. The words alone would show "On -> On", so
// the raw values are added in brackets.
TEST_F(ConfigurationWordsTest, ValuesThatReadTheSameAreToldApartByTheirRawValues) {
  const session::ConfigurationBytes a = factoryBytes(cardsModel);
  session::ConfigurationBytes b = a;
  b[recordByte(21, record::switchA)] = 2;
  EXPECT_EQ(diffConfigurations(a, b, false), "Line 21:\n  First switch: On (1) -> On (2)\n");
}

TEST_F(ConfigurationWordsTest, ALineOnlyOneModelHasIsComparedWithNothing) {
  config::ExchangeImage sixteen = factory(cardsModel);
  sixteen.header().setLineCount(16);
  const std::string diff =
      diffConfigurations(factoryBytes(cardsModel), session::configurationBytes(sixteen), false);
  EXPECT_TRUE(
      diff.starts_with("Exchange model: Type 2, 24 extensions, 4 trunk cards -> Type 2, 16 extensions, 4 "
                       "trunk cards\n"
                       "Extensions: 24 -> 16\n"
                       "Line 37:\n"
                       "  Call class: Internal calls only -> (not in use)\n"
                       "  Device: Fax -> (not in use)\n"))
      << diff;
  EXPECT_EQ(diff.find("Line 36:"), std::string::npos);
  EXPECT_NE(diff.find("Line 44:\n"), std::string::npos);

  // Without the long format the second switch is not shown.
  config::ExchangeImage older = factory(smallModel);
  // Version 1.50 in place of 2.10 takes away the long format. Nothing in the records changes, yet
  // each of the eight lines loses its second switch: the `b` side has no value, and the JSON gives
  // it as null.
  older.header().setVersionMinor(50);
  older.header().setVersionMajor(1);
  const ConfigurationChanges changes =
      compareConfigurations(factoryBytes(smallModel), session::configurationBytes(older));
  ASSERT_EQ(changes.lines.size(), 8u);
  for (const LineChanges& line : changes.lines) {
    ASSERT_EQ(line.changes.size(), 1u) << line.number;
    EXPECT_EQ(line.changes[0].key, "switchB");
    EXPECT_TRUE(line.changes[0].a.has_value());
    EXPECT_FALSE(line.changes[0].b.has_value());
  }
  EXPECT_NE(
      diffConfigurations(factoryBytes(smallModel), session::configurationBytes(older), true)
          .find("{\"number\": 21, \"index\": 0, \"changes\": {\"switchB\": {\"label\": \"Second switch\", "
                "\"a\": {\"value\": 1, \"text\": \"On\"}, \"b\": null}}}"),
      std::string::npos);
}

// The current table is shared state: `german` replaces the fixture's table, and `texts` is made
// current again before `german` goes out of scope. The checks in between do not return early, so a
// failed one still reaches that last step.
TEST_F(ConfigurationWordsTest, GermanWordsComeOutAsUtf8) {
  text::TextTable german;
  german.makeCurrent();
  loadLanguage(german, "german.lgn");
  const std::string shown = showConfiguration(factoryBytes(cardsModel), false);
  EXPECT_NE(shown.find("Ger\xC3\xA4t"), std::string::npos);  // the kind's label
  // The literal is split because "c" is a hex digit: written in one piece, the escape would read
  // on past A4.
  EXPECT_NE(shown.find("Ferngespr\xC3\xA4"
                       "che"),
            std::string::npos);                               // class 1
  EXPECT_NE(shown.find("Pl\xC3\xA4tze"), std::string::npos);  // the variant
  // 0x84 is the small a umlaut in code page 437. It is also the second byte of the capital one in
  // UTF-8 (C3 84), so this check holds only as long as no shown German word contains that capital.
  EXPECT_EQ(shown.find('\x84'), std::string::npos) << "a byte of the code page left as it was";
  texts.makeCurrent();
}

// Bytes below 0x80 pass through unchanged, control codes 0x01 and 0x7F included, although the code
// page has pictures for them.
TEST(Cp437Test, TheUpperHalfBecomesTheCharactersTheCodePageShows) {
  struct Case {
    const char* cp437;
    const char* utf8;
  };
  const Case cases[] = {
      {"plain ASCII\x01\x7F", "plain ASCII\x01\x7F"},
      {"\x80", "\xC3\x87"},          // C cedilla
      {"Ger\x84t", "Ger\xC3\xA4t"},  // a umlaut
      {"\x9A", "\xC3\x9C"},          // U umlaut
      {"\xE1", "\xC3\x9F"},          // sharp s
      {"\xFA", "\xC2\xB7"},          // middle dot
      {"\xB0", "\xE2\x96\x91"},      // light shade
      {"\x9E", "\xE2\x82\xA7"},      // peseta sign
      {"\xFF", "\xC2\xA0"},          // no-break space
  };
  for (const Case& c : cases) EXPECT_EQ(pc::cp437ToUtf8(c.cp437), c.utf8) << c.cp437;

  // Every byte of the upper half is a character of its own.
  std::vector<std::string> seen;
  // Two or three bytes means that the character was really converted, as UTF-8 needs at least two
  // from U+0080 on. Comparing each result with the earlier ones finds two bytes mapped to the same
  // character, which would make them impossible to tell apart in the output.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string utf8 = pc::cp437ToUtf8(std::string(1, static_cast<char>(byte)));
    EXPECT_TRUE(utf8.size() == 2 || utf8.size() == 3) << byte;
    EXPECT_EQ(std::find(seen.begin(), seen.end(), utf8), seen.end()) << byte;
    seen.push_back(utf8);
  }
}

}  // namespace
}  // namespace cli
