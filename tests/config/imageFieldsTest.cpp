/*
 * Checks the table of image fields against the accessors that really write the bytes. Each field
 * is filled through its setter on a fresh image, and the offsets that changed must equal the range
 * the table gives. A second test checks that ids, keys and byte ranges are consistent within the
 * table. A new field needs a case in one of the fill functions, or the first test fails if it
 * occupies bytes.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "config/exchangeImage.h"
#include "config/imageFields.h"

namespace {

using config::FieldId;
using config::ImageField;

// Writes a value that fills every byte of the field through the header's
// accessors; false for a field the bytes do not hold.
bool fillHeaderField(const config::ImageHeader& h, const ImageField& f) {
  // Each value must make all of the field's bytes nonzero, because the fresh image it is compared
  // with is all zero. A byte written as 0 would look untouched and make the field seem too short.
  switch (f.id) {
    case FieldId::exchangeType:
      h.setExchangeType(0xFF);
      return true;
    case FieldId::cardCount:
      h.setCardCount(0xFF);
      return true;
    case FieldId::lineCount:
      h.setLineCount(0xFF);
      return true;
    case FieldId::variant:
      h.setVariant(0xFF);
      return true;
    case FieldId::version:
      // The version is one field of two bytes, so both halves have to be written to cover its
      // size.
      h.setVersionMajor(0xFF);
      h.setVersionMinor(0xFF);
      return true;
    case FieldId::languageNumber:
      h.setLanguageNumber(0xFFFF);
      return true;
    case FieldId::mode:
      h.setMode(0xFF);
      return true;
    case FieldId::specialFlag:
      h.setSpecialFlag(0xFF);
      return true;
    case FieldId::specialLine:
      h.setSpecialLine(0xFF);
      return true;
    case FieldId::targetNumber:
      h.setTargetNumber(0xFF);
      return true;
    case FieldId::groupMask:
      // Several entries share this id; f.number tells which of the masks the entry describes.
      h.setGroupMask(f.number, 0xFF);
      return true;
    case FieldId::lineNumberA:
      h.setLineNumberA(0xFF);
      return true;
    case FieldId::lineNumberB:
      h.setLineNumberB(0xFF);
      return true;
    case FieldId::digitsA:
      // Ten digits are needed to reach the end of the field: a length byte and ten characters,
      // eleven bytes in all.
      h.setDigitsA("1234567890");
      return true;
    case FieldId::digitsB:
      h.setDigitsB("1234567890");
      return true;
    case FieldId::numberSlot:
      // Ten digits fill the five packed bytes. The final pair, 9 and 0, is stored as 0x09, so even
      // the last byte differs from 0.
      h.setSlotDigits(f.number, "1234567890");
      return true;
    case FieldId::slotMask:
      h.setSlotMask(f.number, 0xFF);
      return true;
    default:
      return false;
  }
}

// Record counterpart of fillHeaderField, under the same rule that no filled byte may be 0. Four
// digits fill the two code bytes and twenty fill the ten external number bytes; shorter numbers
// would not prove that real digits reach the end.
bool fillRecordField(const config::LineRecord& r, const ImageField& f) {
  switch (f.id) {
    case FieldId::lineClass:
      r.setLineClass(0xFF);
      return true;
    case FieldId::lineKind:
      r.setLineKind(0xFF);
      return true;
    case FieldId::target:
      r.setTarget(0xFF);
      return true;
    case FieldId::switchA:
      r.setSwitchA(0xFF);
      return true;
    case FieldId::switchB:
      r.setSwitchB(0xFF);
      return true;
    case FieldId::code:
      r.setCode("1234");
      return true;
    case FieldId::externalNumber:
      r.setExternalNumber("12345678901234567890");
      return true;
    default:
      return false;
  }
}

// The offsets at which two byte blocks differ.
template <typename Bytes>
std::vector<std::size_t> changedOffsets(const Bytes& before, const Bytes& after) {
  // Both blocks must have the same length, since the loop runs to the size of the first. Offsets
  // come out in rising order, which matches what span produces.
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] != after[i]) changed.push_back(i);
  }
  return changed;
}

// Lists the consecutive offsets a field covers, relative to its own block; a field of size 0 gives
// an empty list.
std::vector<std::size_t> span(const ImageField& f) {
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < f.size; ++i) offsets.push_back(f.offset + i);
  return offsets;
}

// A field's offset and size are exactly the bytes its accessors write when
// they fill it: a wrong offset or a short or long size shows as a mismatch.
TEST(ImageFields, OffsetsAndSizesAreTheBytesTheAccessorsWrite) {
  for (const ImageField& f : config::headerFields) {
    SCOPED_TRACE(config::fieldKey(f));
    config::ExchangeImage image;
    // Copied before the write, because the fill changes the image in place and would otherwise
    // leave nothing to compare with.
    const std::vector<std::uint8_t> before(image.bytes().begin(), image.bytes().end());
    if (!fillHeaderField(image.header(), f)) {
      // The header table may list fields that are not held in the header bytes; those must have
      // size 0, and there is then nothing to compare.
      EXPECT_EQ(f.size, 0u) << "a header field with bytes but no accessor";
      continue;
    }
    const std::vector<std::uint8_t> after(image.bytes().begin(), image.bytes().end());
    EXPECT_EQ(changedOffsets(before, after), span(f));
  }
  // A record other than the first makes the record's start count: record 5 begins at 106 + 5 * 21
  // = 211, so the code at record offset 5 is expected at 216.
  constexpr int lineIndex = 5;
  for (const ImageField& f : config::recordFields) {
    SCOPED_TRACE(config::fieldKey(f));
    config::ExchangeImage image;
    const std::vector<std::uint8_t> before(image.bytes().begin(), image.bytes().end());
    // Stops the test at once, because record fields, unlike header fields, have no allowance for a
    // missing setter.
    ASSERT_TRUE(fillRecordField(image.record(lineIndex), f)) << "a record field without an accessor";
    const std::vector<std::uint8_t> after(image.bytes().begin(), image.bytes().end());
    std::vector<std::size_t> expected;
    for (std::size_t offset : span(f))
      expected.push_back(config::recordsOffset + lineIndex * config::recordSize + offset);
    EXPECT_EQ(changedOffsets(before, after), expected);
  }
}

// Every id has its entry, keys are unique, and no two fields share a byte,
// so a diff that marks a field's bytes as shown hides no other field.
TEST(ImageFields, EachIdHasAnEntryAndNoTwoFieldsShareAKeyOrAByte) {
  // Relies on ids running without gaps from 0 to externalNumber. An id added after externalNumber
  // would not be checked until this bound is moved.
  for (int id = 0; id <= static_cast<int>(FieldId::externalNumber); ++id) {
    EXPECT_EQ(config::imageField(static_cast<FieldId>(id)).id, static_cast<FieldId>(id)) << "id " << id;
  }
  // The sets are new for each call, so header and record fields are checked separately. Their
  // offsets count from different starts, and the same offset in both is no clash.
  const auto check = [](std::span<const ImageField> fields, std::size_t blockSize) {
    std::set<std::string> keys;
    std::set<std::size_t> bytes;
    for (const ImageField& f : fields) {
      EXPECT_TRUE(keys.insert(config::fieldKey(f)).second) << "key " << config::fieldKey(f);
      for (std::size_t offset : span(f)) {
        // insert reports false when the offset is already there, so an overlap is reported at the
        // second field that claims the byte.
        EXPECT_TRUE(bytes.insert(offset).second) << config::fieldKey(f) << " shares byte " << offset;
      }
      // Offset plus size is one past the last byte, so a field may end exactly at the block's
      // size.
      EXPECT_LE(f.offset + f.size, blockSize) << config::fieldKey(f);
    }
  };
  check(config::headerFields, config::headerSize);
  check(config::recordFields, config::recordSize);
}

}  // namespace
