#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/packedDigits.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(PackedDigits, PackingFillsTheFieldLowNibbleFirst) {
  struct Case {
    std::string digits;
    std::size_t fieldSize;
    Bytes expected;
  };
  const Case cases[] = {
      {"123", 2, {0x21, 0xF3}},
      {"", 10, Bytes(10, 0xFF)},
      {"0000", 2, {0x00, 0x00}},
      {"12", 2, {0x21, 0xFF}},
      {"1", 1, {0xF1}},
      {"12345", 2, {0x21, 0x43}},  // digits beyond the field are dropped
      {"0123456789", 5, {0x10, 0x32, 0x54, 0x76, 0x98}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("digits \"" + c.digits + "\" into " + std::to_string(c.fieldSize) + " bytes");
    Bytes field(c.fieldSize, 0x5A);
    config::packDigits(c.digits, field);
    EXPECT_EQ(field, c.expected);
  }
}

TEST(PackedDigits, UnpackingStopsAtTheFirstEndNibble) {
  struct Case {
    Bytes field;
    std::string expected;
  };
  const Case cases[] = {
      {{0x21, 0xF3}, "123"},  {Bytes(10, 0xFF), ""},
      {{0x00, 0x00}, "0000"}, {{0xF1, 0x22}, "1"},  // the high nibble ends it
      {{0x1F, 0x22}, ""},                           // the low nibble is tested first
      {{0x21, 0x43}, "1234"},                       // never more digits than the field holds
      {{0xBA, 0xFF}, ":;"},                         // nibbles A to E read as the characters after "9"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("expected \"" + c.expected + "\"");
    EXPECT_EQ(config::unpackDigits(c.field), c.expected);
  }
}

}  // namespace
