/*
 * Checks how the type, card count and line count in an image header select an exchange model and
 * its name. The exact lookup is run over the model table itself, then over combinations outside
 * it. Naming is looser than the exact lookup, so a header can have a name without matching a
 * model.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/exchangeImage.h"
#include "config/exchangeModel.h"
#include "text/textTable.h"

namespace {

// Arguments are narrowed to one-byte fields, so they must lie within 0 to 255.
config::ExchangeImage imageOf(int type, int cards, int lines) {
  config::ExchangeImage image;
  image.header().setExchangeType(static_cast<std::uint8_t>(type));
  image.header().setCardCount(static_cast<std::uint8_t>(cards));
  image.header().setLineCount(static_cast<std::uint8_t>(lines));
  return image;
}

TEST(ExchangeModel, EachModelIsFoundAndNamed) {
  // Table order carries meaning: entry m owns text 120 + m and offer flow m, so reordering entries
  // would break both.
  for (int m = 0; m < 9; ++m) {
    const config::ExchangeModel& model = config::exchangeModels[m];
    const config::ExchangeImage image = imageOf(model.exchangeType, model.cardCount, model.lineCount);
    EXPECT_EQ(config::exchangeModelOf(image.header()), m);
    EXPECT_EQ(config::modelNameText(image.header()), 120 + m);
    EXPECT_EQ(model.offerFlow, m);
  }
}

TEST(ExchangeModel, NamesOfOtherCombinations) {
  struct Case {
    int type, cards, lines, nameText;
  };
  const Case cases[] = {
      {1, 4, 8, 121},                    // a type-1 exchange is named by its lines alone
      {1, 0, 0, -1},   {2, 2, 16, 127},  // any number of cards names the carded models
      {3, 0, 24, 125},                   // any type but 1 names the type-2 models
      {2, 0, 8, -1},   {2, 0, 0, -1},   {2, 4, 8, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ", cards " + std::to_string(c.cards) + ", lines " +
                 std::to_string(c.lines));
    const config::ExchangeImage image = imageOf(c.type, c.cards, c.lines);
    EXPECT_EQ(config::modelNameText(image.header()), c.nameText);
    // Holds for the named cases too: type 1 with 4 cards and 8 lines gets text 121, yet matches no
    // entry exactly.
    EXPECT_EQ(config::exchangeModelOf(image.header()), -1);
  }
}

TEST(ExchangeModel, ModelNameComesFromTheCurrentTable) {
  text::TextTable table;
  table.set(text::Category::text, 121, "Eight lines");
  // modelName receives only a header, so the table has to be made current before the lookup.
  table.makeCurrent();
  EXPECT_STREQ(config::modelName(imageOf(1, 0, 8).header()), "Eight lines");
  EXPECT_STREQ(config::modelName(imageOf(2, 0, 8).header()), "");
}

}  // namespace
