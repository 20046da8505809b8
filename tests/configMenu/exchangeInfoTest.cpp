/*
 * Checks the exchange information in two ways: as the lines built from the header fields, and as
 * the dialog its menu entry opens. The table test writes the image header and compares the whole
 * list, so the order and the blank lines count too. The dialog test sets up password and exchange
 * before start(), then looks for two of the lines on the screen.
 */
#include <string>
#include <vector>

#include "configMenuRig.h"

namespace configMenu::test {
namespace {

using Lines = std::vector<std::string>;

Lines infoLines() {
  // The returned count limits how many rows become strings, so unused rows stay out of the result;
  // each string ends at its row's first zero byte.
  char lines[exchangeInfoLineCount][ui::linesBoxLineSize] = {};
  const int count = exchangeInfoLines(lines);
  return Lines(lines, lines + count);
}

TEST_F(ConfigMenuTest, ExchangeInformationLines) {
  struct Case {
    int type, cards, lines, major, minor, variant, mode, language;
    Lines expected;
  };
  // In these cases the language line appears where variant is 1 and leaves an empty line where it
  // is 0. Type, card and extension numbers are padded to two columns: 8 gives "8 ", 24 gives "24".
  const Case cases[] = {
      {1,
       0,
       8,
       1,
       93,
       1,
       0,
       44,
       {"Type 1, 8 extensions", "--------------------", "", "Software version: 1.93", "",
        "Language number: 44", "", "Exchange type:   1 ", "Trunk cards:     0 ", "Extensions:      8 ", "",
        "Trunk cards with 10 positions", "Mode 0: number slots"}},
      // Without the long format the language line is left out, its empty
      // line is not.
      {1,
       0,
       3,
       1,
       92,
       0,
       1,
       44,
       {"Type 1, 3 extensions", "--------------------", "", "Software version: 1.92", "", "",
        "Exchange type:   1 ", "Trunk cards:     0 ", "Extensions:      3 ", "",
        "Trunk cards with 8 positions", "Mode 1: lines A and B, digit strings"}},
      {2,
       4,
       24,
       3,
       5,
       0,
       1,
       0,
       {"Type 2, 24 extensions, 4 trunk cards", "------------------------------------", "",
        "Software version: 3.5", "", "", "Exchange type:   2 ", "Trunk cards:     4 ", "Extensions:      24",
        "", "Trunk cards with 8 positions"}},
      // A combination without a name keeps one blank line in its place.
      {1,
       0,
       5,
       0,
       0,
       1,
       0,
       7,
       {" ", "", "Software version: 0.0", "", "Language number: 7", "", "Exchange type:   1 ",
        "Trunk cards:     0 ", "Extensions:      5 ", "", "Trunk cards with 10 positions"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.front());
    // The cases share one image, so each round sets every field again; a value left out would
    // carry over from the case before.
    const config::ImageHeader h = image.header();
    h.setExchangeType(static_cast<std::uint8_t>(c.type));
    h.setCardCount(static_cast<std::uint8_t>(c.cards));
    h.setLineCount(static_cast<std::uint8_t>(c.lines));
    h.setVersionMajor(static_cast<std::uint8_t>(c.major));
    h.setVersionMinor(static_cast<std::uint8_t>(c.minor));
    h.setVariant(static_cast<std::uint8_t>(c.variant));
    h.setMode(static_cast<std::uint8_t>(c.mode));
    h.setLanguageNumber(static_cast<std::uint16_t>(c.language));
    EXPECT_EQ(infoLines(), c.expected);
  }
}

TEST_F(ConfigMenuTest, TheInformationEntryShowsTheLinesUntilOk) {
  withPassword("pw");
  smallExchange(8, 2, 10);
  start();
  runEntry('i');
  EXPECT_TRUE(dialogShows("Software version: 2.10"));
  EXPECT_TRUE(dialogShows("Type 1, 8 extensions"));
  user().key(enter);
  EXPECT_FALSE(ui::popupOpen());
}

}  // namespace
}  // namespace configMenu::test
