/*
 * Pins down the byte layout of the exchange configuration image and the rules derived from it:
 * line numbering, lines in use, small exchanges, startup values and reset. The layout cases write
 * to a fresh, all-zero image through its header and record views, then compare the nonzero bytes,
 * so a stray write fails just as a missing one does. The views write through to the image's own
 * bytes, which is why setters can be called on temporaries and on const views. The reset tests
 * start from filledImage, whose recognisable values show what was cleared and what survived.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/exchangeImage.h"

namespace {

using config::ExchangeImage;
using Changes = std::vector<std::pair<std::size_t, std::uint8_t>>;

// The bytes of `image` that are not 0, as offset and value.
Changes nonZeroBytes(const ExchangeImage& image) {
  Changes changes;
  for (std::size_t i = 0; i < image.bytes().size(); ++i) {
    if (image.bytes()[i] != 0) changes.emplace_back(i, image.bytes()[i]);
  }
  return changes;
}

// Zero bytes are invisible to nonZeroBytes, so a case must choose values whose stored bytes are
// nonzero; a field written as 0 would look as if it had not been written.
TEST(ExchangeImage, FieldsLieAtTheirOffsets) {
  // 106 header bytes, 64 records of 21 bytes and 64 two-byte counters give 1578 bytes. Records
  // therefore start at 106 and counters at 106 + 1344 = 1450.
  EXPECT_EQ(ExchangeImage().bytes().size(), 106u + 64 * 21 + 64 * 2);
  struct Case {
    std::string field;
    std::function<void(ExchangeImage&)> write;
    Changes expected;
  };
  // Slot numbers, codes and external numbers pack two digits per byte, the first in the low half,
  // with unused halves set to F: "12" becomes 0x21 and "5" becomes 0xF5. digitsA and digitsB
  // instead hold a length byte followed by characters. Two-byte values are stored low byte first,
  // so 0xABCD gives 0xCD, 0xAB. Group masks are numbered from 1, unlike slots and records, so
  // group 1 is at 96 and group 4 at 99. Record 63 starts at 106 + 63 * 21 = 1429.
  const Case cases[] = {
      {"mode", [](ExchangeImage& m) { m.header().setMode(1); }, {{0, 1}}},
      {"lineCount", [](ExchangeImage& m) { m.header().setLineCount(24); }, {{1, 24}}},
      {"variant", [](ExchangeImage& m) { m.header().setVariant(1); }, {{2, 1}}},
      {"version",
       [](ExchangeImage& m) { m.header().setVersionMajor(1), m.header().setVersionMinor(93); },
       {{3, 1}, {4, 93}}},
      {"targetNumber", [](ExchangeImage& m) { m.header().setTargetNumber(51); }, {{5, 51}}},
      {"numberSlot 0",
       [](ExchangeImage& m) { m.header().setSlotDigits(0, "12"); },
       {{6, 0x21}, {7, 0xFF}, {8, 0xFF}, {9, 0xFF}, {10, 0xFF}}},
      {"numberSlot 9",
       [](ExchangeImage& m) { m.header().setSlotDigits(9, "0123456789"); },
       {{51, 0x10}, {52, 0x32}, {53, 0x54}, {54, 0x76}, {55, 0x98}}},
      {"specialFlag", [](ExchangeImage& m) { m.header().setSpecialFlag(1); }, {{56, 1}}},
      {"cardCount", [](ExchangeImage& m) { m.header().setCardCount(4); }, {{57, 4}}},
      {"exchangeType", [](ExchangeImage& m) { m.header().setExchangeType(2); }, {{58, 2}}},
      {"lineNumberA/B",
       [](ExchangeImage& m) { m.header().setLineNumberA(21), m.header().setLineNumberB(90); },
       {{59, 21}, {60, 90}}},
      {"digitsA", [](ExchangeImage& m) { m.header().setDigitsA("12"); }, {{61, 2}, {62, '1'}, {63, '2'}}},
      {"digitsB", [](ExchangeImage& m) { m.header().setDigitsB("9"); }, {{72, 1}, {73, '9'}}},
      {"slotMasks",
       [](ExchangeImage& m) { m.header().setSlotMask(0, 0x81), m.header().setSlotMask(9, 2); },
       {{83, 0x81}, {92, 2}}},
      {"specialLine", [](ExchangeImage& m) { m.header().setSpecialLine(3); }, {{93, 3}}},
      {"languageNumber",
       [](ExchangeImage& m) { m.header().setLanguageNumber(0xABCD); },
       {{94, 0xCD}, {95, 0xAB}}},
      {"groupMasks",
       [](ExchangeImage& m) { m.header().setGroupMask(1, 5), m.header().setGroupMask(4, 6); },
       {{96, 5}, {99, 6}}},
      {"record 0",
       [](ExchangeImage& m) {
         // Setting values on a const view still changes the image. The jump from 110 to 123 leaves
         // room for the code at record offsets 5 to 6 and the external number at 7 to 16.
         const config::LineRecord r = m.record(0);
         r.setIndex(9), r.setLineClass(1), r.setLineKind(2), r.setTarget(3), r.setSwitchA(4), r.setSwitchB(5);
       },
       {{106, 9}, {107, 1}, {108, 2}, {109, 3}, {110, 4}, {123, 5}}},
      {"record 63 numbers",
       [](ExchangeImage& m) { m.record(63).setCode("1234"), m.record(63).setExternalNumber("5"); },
       {{1429 + 5, 0x21},
        {1429 + 6, 0x43},
        {1429 + 7, 0xF5},
        {1429 + 8, 0xFF},
        {1429 + 9, 0xFF},
        {1429 + 10, 0xFF},
        {1429 + 11, 0xFF},
        {1429 + 12, 0xFF},
        {1429 + 13, 0xFF},
        {1429 + 14, 0xFF},
        {1429 + 15, 0xFF},
        {1429 + 16, 0xFF}}},
      {"chargeCounters",
       [](ExchangeImage& m) { m.setChargeCounter(0, 0x0102), m.setChargeCounter(63, 0xFFEE); },
       {{1450, 0x02}, {1451, 0x01}, {1576, 0xEE}, {1577, 0xFF}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // A fresh image per case keeps bytes written by an earlier case out of the comparison.
    ExchangeImage image;
    c.write(image);
    // The comparison depends on order: nonZeroBytes goes by rising offset, so the expected pairs
    // must be listed that way too.
    EXPECT_EQ(nonZeroBytes(image), c.expected);
  }
}

TEST(ExchangeImage, FieldsReadBackWhatWasWritten) {
  ExchangeImage image;
  const config::ImageHeader h = image.header();
  h.setDigitsA("0123456789");
  h.setSlotDigits(4, "5551234");
  h.setLanguageNumber(49);
  // Twenty digits fill all ten packed bytes, so this reads back a number with no F filler to end
  // it.
  image.record(30).setExternalNumber("00491234567890123456");
  image.setChargeCounter(17, 65535);
  // Reading through a const reference uses the read-only views, while the writes above went
  // through the mutable ones.
  const ExchangeImage& view = image;
  EXPECT_EQ(view.header().digitsA(), "0123456789");
  EXPECT_EQ(view.header().slotDigits(4), "5551234");
  EXPECT_EQ(view.header().languageNumber(), 49);
  EXPECT_EQ(view.record(30).externalNumber(), "00491234567890123456");
  EXPECT_EQ(view.chargeCounter(17), 65535);
}

// Indexes 0 to 23 map to 21 to 44 (index + 21), and 24 to 63 map to 51 to 90 (index + 27). The
// pairs sit on the edges of both runs, and each is checked in both directions.
TEST(ExchangeImage, LineNumbersRunFrom21And51) {
  const std::pair<int, int> cases[] = {{0, 21}, {23, 44}, {24, 51}, {33, 60}, {34, 61}, {63, 90}};
  for (auto [index, number] : cases) {
    EXPECT_EQ(config::lineNumber(index), number) << "index " << index;
    EXPECT_EQ(config::lineIndexOf(number), index) << "number " << number;
  }
  // 45 and 50 are the ends of the gap between the two runs, and 20 and 91 lie just outside them;
  // such numbers yield -1 rather than a neighbouring index.
  for (int number : {0, 1, 20, 45, 50, 91, 255}) EXPECT_EQ(config::lineIndexOf(number), -1) << number;
}

TEST(ExchangeImage, LinesInUseFollowLineCountCardsAndVariant) {
  struct Case {
    int lineCount, cardCount, variant;
    std::vector<std::pair<int, int>> ranges;  // inclusive lineIndex ranges in use
  };
  // Lines fill indexes from 0 up to lineCount - 1. Each card takes a block of ten from index 24:
  // with variant 1 all ten are in use, with variant 0 only the first eight. Two cards on variant 0
  // thus give 24 to 31 and 34 to 41, leaving 32 and 33 unused.
  const Case cases[] = {
      {8, 2, 0, {{0, 7}, {24, 31}, {34, 41}}},
      {3, 0, 1, {{0, 2}}},
      {0, 4, 1, {{24, 63}}},
      {24, 1, 1, {{0, 23}, {24, 33}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("lines " + std::to_string(c.lineCount) + ", cards " + std::to_string(c.cardCount) +
                 ", variant " + std::to_string(c.variant));
    ExchangeImage image;
    image.header().setLineCount(static_cast<std::uint8_t>(c.lineCount));
    image.header().setCardCount(static_cast<std::uint8_t>(c.cardCount));
    image.header().setVariant(static_cast<std::uint8_t>(c.variant));
    for (int i = 0; i < 64; ++i) {
      bool expected = false;
      // Ranges include both ends, and an index counts as in use once one of them contains it.
      for (auto [first, last] : c.ranges) expected = expected || (i >= first && i <= last);
      EXPECT_EQ(image.lineInUse(i), expected) << "lineIndex " << i;
    }
  }
}

TEST(ExchangeImage, SmallExchangesAndTheLongFormat) {
  struct Case {
    int type, cards, lines, major, minor;
    bool small, longFormat;
  };
  // Small here means type 1, no cards and at most 8 lines in use; the next size tested, 16, is not
  // small. Among small exchanges, 1.92 and 1.0 lack the long format while 1.93 and 2.0 have it.
  // Version 0.50 has it as well, so a plain "at least 1.93" comparison would fail here.
  const Case cases[] = {
      {1, 0, 8, 1, 92, true, false},  {1, 0, 8, 1, 93, true, true},  {1, 0, 3, 0, 50, true, true},
      {1, 0, 3, 2, 0, true, true},    {1, 0, 3, 1, 0, true, false},  {1, 0, 16, 2, 0, false, false},
      {1, 0, 24, 2, 0, false, false}, {1, 4, 8, 2, 0, false, false}, {2, 0, 8, 2, 0, false, false},
      {2, 4, 0, 2, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ", cards " + std::to_string(c.cards) + ", lines " +
                 std::to_string(c.lines) + ", version " + std::to_string(c.major) + "." +
                 std::to_string(c.minor));
    ExchangeImage image;
    const config::ImageHeader h = image.header();
    h.setExchangeType(static_cast<std::uint8_t>(c.type));
    h.setCardCount(static_cast<std::uint8_t>(c.cards));
    h.setLineCount(static_cast<std::uint8_t>(c.lines));
    h.setVersionMajor(static_cast<std::uint8_t>(c.major));
    h.setVersionMinor(static_cast<std::uint8_t>(c.minor));
    EXPECT_EQ(image.isSmallExchange(), c.small);
    EXPECT_EQ(image.hasLongFormat(), c.longFormat);
  }
}

TEST(ExchangeImage, StartupDefaults) {
  ExchangeImage image;
  // Mode and major version are set first to show that the startup defaults clear earlier contents:
  // neither byte appears in the expected list.
  image.header().setMode(1);
  image.header().setVersionMajor(2);
  image.applyStartupDefaults();
  // lineCount 8, variant 1, the first byte of each number slot, exchangeType 1.
  Changes expected = {{1, 8}, {2, 1}};
  // Slots are five bytes long from offset 6, so the marked bytes are 6, 11, 16 and so on to 51.
  // The other four bytes of a slot stay 0, unlike after a reset, which fills the whole slot with
  // 0xFF.
  for (std::size_t k = 0; k < 10; ++k) expected.emplace_back(6 + 5 * k, 0xFF);
  expected.emplace_back(58, 1);
  EXPECT_EQ(nonZeroBytes(image), expected);
  EXPECT_TRUE(image.offline);
  EXPECT_FALSE(image.modified);
}

// A started image with something in every field the reset touches and in
// every field it keeps.
ExchangeImage filledImage(std::uint8_t variant, std::uint8_t lineCount) {
  ExchangeImage image;
  // Must come before the setters, since it wipes the image and puts its own line count and variant
  // in place.
  image.applyStartupDefaults();
  const config::ImageHeader h = image.header();
  h.setVariant(variant);
  h.setLineCount(lineCount);
  h.setMode(1);
  h.setVersionMajor(1);
  h.setVersionMinor(95);
  h.setSpecialFlag(1);
  h.setDigitsA("123");
  h.setLanguageNumber(44);
  h.setGroupMask(2, 0x0F);
  // The last byte of the 106-byte header, written directly so that the reset test can see it is
  // kept.
  h.bytes()[105] = 0x77;
  h.setSlotDigits(0, "110");
  h.setSlotDigits(3, "4");
  for (int k = 0; k < 10; ++k) h.setSlotMask(k, 0x55);
  h.setSpecialLine(2);
  for (int i = 0; i < 64; ++i) {
    const config::LineRecord r = image.record(i);
    // One nonzero pattern across the whole record lets the reset test tell bytes that were cleared
    // or set to 0xFF from bytes left alone.
    for (std::uint8_t& b : r.bytes()) b = 0x33;
    image.setChargeCounter(i, 500);
  }
  return image;
}

TEST(ExchangeImage, ResetClearsSettingsAndKeepsTheModel) {
  ExchangeImage image = filledImage(1, 8);
  image.resetConfiguration();
  const config::ConstImageHeader h = std::as_const(image).header();
  // With lines present, the three defaults point to 21, the number of line index 0.
  EXPECT_EQ(h.targetNumber(), 21);
  EXPECT_EQ(h.lineNumberA(), 21);
  EXPECT_EQ(h.lineNumberB(), 21);
  // With variant 1, slots 0 and 3 get all eight bits and the others none. filledImage put 0x55 in
  // each slot, so the zeros are results of the reset too.
  const std::uint8_t masks[10] = {0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(h.slotMask(k), masks[k]) << "slot " << k;
    for (std::uint8_t b : h.numberSlot(k)) EXPECT_EQ(b, 0xFF) << "slot " << k;
  }
  EXPECT_EQ(h.specialLine(), 0);
  // Kept.
  EXPECT_EQ(h.mode(), 1);
  EXPECT_EQ(h.variant(), 1);
  EXPECT_EQ(h.lineCount(), 8);
  EXPECT_EQ(h.versionMinor(), 95);
  EXPECT_EQ(h.specialFlag(), 1);
  EXPECT_EQ(h.digitsA(), "123");
  EXPECT_EQ(h.languageNumber(), 44);
  EXPECT_EQ(h.groupMask(2), 0x0F);
  EXPECT_EQ(h.bytes()[105], 0x77);

  // Byte 0 and bytes 18 to 20 keep their 0x33. The ten external number bytes, 7 to 16, become
  // 0xFF, but the two code bytes at 5 and 6 become 0 like the remaining settings.
  const std::vector<std::uint8_t> resetRecord = {0x33, 0,    0,    0,    0,    0,    0,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0,    0x33, 0x33, 0x33};
  for (int i = 0; i < 64; ++i) {
    const auto bytes = std::as_const(image).record(i).bytes();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), resetRecord) << "record " << i;
    EXPECT_EQ(image.chargeCounter(i), 0) << "record " << i;
  }
}

TEST(ExchangeImage, ResetDefaultsDependOnVariantAndLineCount) {
  ExchangeImage eightPositions = filledImage(0, 8);
  eightPositions.resetConfiguration();
  // With variant 0, slot 0 has all bits, slots 1 to 8 have one bit each, 1 << (k - 1), and slot 9
  // has none. Slot 3, for example, gets 0x04.
  const std::uint8_t masks[10] = {0xFF, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x00};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(eightPositions.header().slotMask(k), masks[k]) << "slot " << k;

  // Without lines the defaults move to 51, the number of index 24. The card count is still 0 from
  // startup, so this choice does not wait for a card to be present.
  ExchangeImage trunksOnly = filledImage(1, 0);
  trunksOnly.resetConfiguration();
  EXPECT_EQ(trunksOnly.header().targetNumber(), 51);
  EXPECT_EQ(trunksOnly.header().lineNumberA(), 51);
  EXPECT_EQ(trunksOnly.header().lineNumberB(), 51);
}

}  // namespace
