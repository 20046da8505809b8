/*
 * Checks the text of charge reports, of the one-line charge sentence and of the date stamp,
 * without a console. Each test fills an ExchangeImage with a model and counters, passes it with a
 * cost and a fixed moment to the report functions, and compares strings. The fixture makes its own
 * text table current first, because the functions under test take no table as an argument.
 * Counters are addressed by a line index from 0, while the reports print line numbers from 21.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "charges/chargeReport.h"
#include "config/exchangeImage.h"
#include "reportTexts.h"

namespace {

using charges::ChargeSettings;
using config::ExchangeImage;

// Monday, 12 June 1995, 10:30.
const pc::DosDateTime monday{1995, 6, 12, 10, 30, 0};

// The three values are stored as single bytes, so they must stay within 0 to 255. Counters not set
// afterwards read as 0.
ExchangeImage model(int exchangeType, int lineCount, int cardCount) {
  ExchangeImage image;
  image.header().setExchangeType(static_cast<std::uint8_t>(exchangeType));
  image.header().setLineCount(static_cast<std::uint8_t>(lineCount));
  image.header().setCardCount(static_cast<std::uint8_t>(cardCount));
  return image;
}

// The currency is copied without a length check, so it must fit currencyText together with its
// closing null.
ChargeSettings costing(float costPerUnit, const char* currency = "EUR") {
  ChargeSettings settings;
  settings.costPerUnit = costPerUnit;
  std::strcpy(settings.currencyText.data(), currency);
  return settings;
}

// The lines of a report, split at CR LF.
std::vector<std::string> rows(const std::string& report) {
  // A lone LF does not split a row. A report that ends in CR LF yields one more, empty row at the
  // end, which the row counts in the tests include.
  std::vector<std::string> out;
  std::size_t start = 0, end;
  while ((end = report.find("\r\n", start)) != std::string::npos) {
    out.push_back(report.substr(start, end - start));
    start = end + 2;
  }
  out.push_back(report.substr(start));
  return out;
}

class ChargeReportText : public ::testing::Test {
 protected:
  // The table has to be current before a report is built, since chargeReportText is not told which
  // one to use.
  ChargeReportText() {
    texts.makeCurrent();
    chargestest::setReportTexts(texts);
  }
  text::TextTable texts;
};

// Each row is a label of 7 characters and eight cells of 8. The costs are counter times cost per
// unit: 7 x 2 = 14 and 40000 x 2 = 80000.
TEST_F(ChargeReportText, WholeCostReportOfAnEightLineExchange) {
  ExchangeImage image = model(1, 8, 0);
  image.setChargeCounter(0, 7);
  image.setChargeCounter(7, 40000);  // above 32767: still a positive count
  image.setChargeCounter(8, 99);     // line 29 is not part of this model
  const std::string expected =
      "\r\n\r\n\r\n"
      "\r\n"
      "Charges Type 1, 8 lines    Mon 12. Jun <95> 10:[30]\r\n"
      "---------------------------------------------------\r\n"
      "       #21     #22     #23     #24     #25     #26     #27     #28     \r\n"
      "Units  7       0       0       0       0       0       0       40000   \r\n"
      "EUR    14      0       0       0       0       0       0       80000   \r\n";
  EXPECT_EQ(charges::chargeReportText(image, costing(2.0f), charges::allLines, monday), expected);
}

TEST_F(ChargeReportText, FractionalCostPerUnitPrintsTwoDecimals) {
  ExchangeImage image = model(1, 3, 0);
  image.setChargeCounter(0, 7);
  image.setChargeCounter(1, 4);
  // Ten rows: three blank, heading, title, rule, the three rows of one block, and the empty one
  // after the last CR LF. The costs are 7 x 0.12 = 0.84 and 4 x 0.12 = 0.48.
  const auto lines = rows(charges::chargeReportText(image, costing(0.12f), charges::allLines, monday));
  ASSERT_EQ(lines.size(), 10u);
  // A 3-line exchange still prints the whole first block, lines 21 to 28.
  EXPECT_EQ(lines[6].substr(0, 23), "       #21     #22     ");
  // The eighth cell starts after the label and seven cells, at 7 + 56 = 63.
  EXPECT_EQ(lines[6].substr(7 + 7 * 8, 8), "#28     ");
  EXPECT_EQ(lines[8], "EUR    0.84    0.48    0.00    0.00    0.00    0.00    0.00    0.00    ");
  // The all-lines report looks at the cost per unit: 0.5 is fractional, so 4
  // units print as 2.00 although the cost is whole.
  EXPECT_EQ(rows(charges::chargeReportText(image, costing(0.5f), charges::allLines, monday))[8].substr(0, 23),
            "EUR    3.50    2.00    ");
}

TEST_F(ChargeReportText, BlocksFollowTheModel) {
  struct Case {
    int exchangeType, lineCount, cardCount;
    std::vector<int> firstNumbers;  // the first line number of each block printed
  };
  // Blocks cover eight numbers each. Those for lines run from 21 to 44, those for cards start at
  // 51: one card gives one block, four cards give five, even when there are no lines at all.
  const Case cases[] = {
      {1, 3, 0, {21}},
      {1, 8, 0, {21}},
      {1, 16, 0, {21, 29}},
      {1, 24, 0, {21, 29, 37}},
      {2, 24, 1, {21, 29, 37, 51}},
      {2, 16, 4, {21, 29, 51, 59, 67, 75, 83}},
      {2, 0, 4, {51, 59, 67, 75, 83}},
      {2, 24, 4, {21, 29, 37, 51, 59, 67, 75, 83}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.exchangeType << ", " << c.lineCount << " lines, "
                                    << c.cardCount << " cards");
    const auto lines = rows(charges::chargeReportText(model(c.exchangeType, c.lineCount, c.cardCount),
                                                      costing(1.0f), charges::allLines, monday));
    // Six rows come before the first block, each block takes three, and one empty row ends the
    // list: 10 rows for one block, 31 for eight.
    ASSERT_EQ(lines.size(), 6 + 3 * c.firstNumbers.size() + 1);
    for (std::size_t b = 0; b < c.firstNumbers.size(); ++b) {
      const std::string numbers = lines[6 + 3 * b];
      EXPECT_EQ(numbers.substr(7, 3), '#' + std::to_string(c.firstNumbers[b])) << numbers;
      EXPECT_EQ(numbers.substr(7 + 7 * 8, 3), '#' + std::to_string(c.firstNumbers[b] + 7)) << numbers;
    }
  }
}

TEST_F(ChargeReportText, HeadingTitleAndPadding) {
  ChargeSettings settings = costing(1.0f, "Dollars");
  // The backslash is printed as a bare LF, not CR LF, so rows() keeps both halves of the heading
  // in one element.
  std::strcpy(settings.reportHeading.data(), "First\\Second");
  // A model with no name leaves only the four blanks after TEXT 247.
  const auto lines = rows(charges::chargeReportText(model(3, 8, 0), settings, charges::allLines, monday));
  EXPECT_EQ(lines[3], "First\nSecond");
  EXPECT_EQ(lines[4], "Charges     Mon 12. Jun <95> 10:[30]");
  EXPECT_EQ(lines[5], std::string(lines[4].size(), '-'));
  // A currency longer than the units label gets no padding.
  EXPECT_EQ(lines[8].substr(0, 15), "Dollars0       ");
}

TEST_F(ChargeReportText, OneLineIsOneSentence) {
  ExchangeImage image = model(2, 24, 1);
  image.setChargeCounter(24, 4);
  image.setChargeCounter(0, 7);
  const std::string head = "\r\n\r\n\r\n\r\nCharges Type 1, 24 lines";
  // The sentence tests the cost itself: 4 x 0.5 is whole.
  struct Case {
    int line;
    float cost;
    std::string sentence;
  };
  const Case cases[] = {
      {24, 0.5f, "L51:4 units 2 EUR."},
      {0, 0.12f, "l21:7 units     0.84 EUR."},
      {0, 3.0f, "L21:7 units 21 EUR."},
  };
  for (const Case& c : cases) {
    const std::string report = charges::chargeReportText(image, costing(c.cost), c.line, monday);
    // The last dash before a CR LF ends the rule under the title. Skipping those three characters
    // leaves the sentence, which has no line end of its own.
    const std::size_t rule = report.rfind("-\r\n");
    ASSERT_NE(rule, std::string::npos) << report;
    EXPECT_EQ(report.substr(rule + 3), c.sentence);
  }
}

// The closing mark shows which text was used, ! for a whole cost and ? for a fractional one: 40000
// x 0.25 = 10000 is whole. Index 64 is one past the last line and gives an empty string.
TEST_F(ChargeReportText, LineChargeSentence) {
  ExchangeImage image = model(1, 8, 0);
  image.setChargeCounter(3, 4);
  image.setChargeCounter(5, 40000);
  EXPECT_EQ(charges::lineChargeText(image, costing(0.5f), 3), "Line 24: 4 units, 2 EUR!");
  EXPECT_EQ(charges::lineChargeText(image, costing(0.12f), 3), "Line 24: 4 units, 0.48 EUR?");
  EXPECT_EQ(charges::lineChargeText(image, costing(0.25f), 5), "Line 26: 40000 units, 10000 EUR!");
  EXPECT_EQ(charges::lineChargeText(image, costing(1.0f), 64), "");
}

TEST_F(ChargeReportText, DateTimeStamp) {
  struct Case {
    pc::DosDateTime at;
    std::string stamp;
  };
  // The weekday is not passed in, so it has to be worked out from the date. The year is cut to two
  // digits, 2005 giving 05, and a minute below ten gets its zero ahead of the bracket.
  const Case cases[] = {
      // At five past nine: a blank, 09 and a colon, then a zero before TEXT 399.
      {{1994, 3, 1, 9, 5, 0}, "Tue 1. Mar <94> 09:0[5]"},
      {{1995, 6, 12, 23, 59, 0}, "Mon 12. Jun <95> 23:[59]"},
      {{1996, 1, 7, 0, 0, 0}, "Sun 7. Jan <96> 00:0[0]"},
      {{2005, 12, 31, 14, 10, 0}, "Sat 31. Dec <05> 14:[10]"},
  };
  for (const Case& c : cases) EXPECT_EQ(charges::dateTimeStampAt(c.at), c.stamp);
}

}  // namespace
