/*
 * Checks the conversion between an extension mask and digits in both directions. Bit n of a mask
 * stands for digit n + 1; one text form keeps a placeholder for each absent extension, the other
 * lists just the digits present. Parsing turns such a list back into a mask or reports why it
 * cannot.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "config/extensionMasks.h"

namespace config::test {
namespace {

// A string rather than a char, because adding a char to a literal such as "1" would move a pointer
// instead of joining text.
const std::string dot(1, maskAbsent);

std::string dots(int n) { return std::string(static_cast<std::size_t>(n), maskAbsent); }

TEST(ExtensionMasks, ShownDigitsAndEntryText) {
  struct Case {
    std::uint8_t mask;
    int lineCount;
    std::string shown;
    std::string entry;
  };
  // 0x05 has bits 0 and 2 set, so digits 1 and 3 appear. The shown text has one place per
  // extension, at most eight.
  const Case cases[] = {
      {0x00, 8, dots(8), ""},
      {0x05, 8, "1" + dot + "3" + dots(5), "13"},
      {0xFF, 8, "12345678", "12345678"},
      {0x81, 8, '1' + dots(6) + "8", "18"},
      // Three lines: three places, and bits of missing extensions are not shown.
      {0xFF, 3, "123", "123"},
      {0x0A, 3, dot + "2" + dot, "2"},
      // More than eight lines: a mask names the first eight only.
      {0x80, 16, dots(7) + "8", "8"},
      {0x03, 24, "12" + dots(6), "12"},
      // No extensions at all.
      {0xFF, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mask " + std::to_string(c.mask) + " on " + std::to_string(c.lineCount) + " lines");
    EXPECT_EQ(maskDigits(c.mask, c.lineCount), c.shown);
    EXPECT_EQ(maskEntryText(c.mask, c.lineCount), c.entry);
  }
}

TEST(ExtensionMasks, EntriesAreReadAsSetsOfExtensionDigits) {
  using R = MaskEntryResult;
  struct Case {
    std::string entry;
    int lineCount;
    bool numberInSlot;
    R result;
    std::uint8_t mask;
  };
  // Order and repeats do not matter: "3113" sets bits 2 and 0, giving 0x05. A rejected entry
  // yields mask 0, even when some of its digits were valid, as in "190".
  const Case cases[] = {
      {"3113", 8, false, R::ok, 0x05},
      {"12345678", 8, false, R::ok, 0xFF},
      {"8", 16, false, R::ok, 0x80},
      {"", 8, false, R::ok, 0x00},
      {"9", 8, false, R::badDigit, 0},
      {"190", 8, false, R::badDigit, 0},
      {"0", 8, false, R::badDigit, 0},
      {"", 8, true, R::emptyForNumber, 0},
      {"2", 8, true, R::ok, 0x02},
      // A digit error is reported before a missing extension.
      {"9", 8, true, R::badDigit, 0},
      {"321", 3, false, R::ok, 0x07},
      {"4", 3, false, R::badDigit, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("entry \"" + c.entry + "\" on " + std::to_string(c.lineCount) + " lines" +
                 (c.numberInSlot ? ", slot with a number" : ""));
    const MaskEntry got = parseMaskEntry(c.entry, c.lineCount, c.numberInSlot);
    EXPECT_EQ(got.result, c.result);
    EXPECT_EQ(got.mask, c.mask);
  }
  // The limit is the line count capped at 8, one place per mask bit.
  EXPECT_EQ(maskEntryLimit(3), 3);
  EXPECT_EQ(maskEntryLimit(8), 8);
  EXPECT_EQ(maskEntryLimit(24), 8);
}

}  // namespace
}  // namespace config::test
