/*
 * Checks the byte form of a window record by writing one with known values and reading it back.
 * Numbers are stored as 16-bit words, low byte first, at fixed offsets, while the title and
 * handler pointers are stored as zeros and come back null. Raw offsets are tested first, then the
 * round trip, which compares the two records through their written bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "ui/windows/windowRecord.h"

namespace ui {
namespace {

// Gives the record a handler that is not null; with null ones, zeros in the pointer slots would
// prove nothing.
void clickNothing(int, int, int) {}
void paintNothing(int, int, int, int) {}

// Every field a different value, negatives among them, so that a field
// written at the wrong offset or in the wrong byte order shows.
WindowRecord distinctRecord() {
  WindowRecord r;
  r.index = 7;
  r.titlePressed = 1;
  r.valid = 1;
  r.title = "Title";
  r.open = 1;
  r.savedOpen = 1;
  r.titleHeight = 15;
  r.maximized = 1;
  r.stackPos = -1;
  r.x = 0x0123;
  r.y = -300;
  r.width = 600;
  r.height = 301;
  r.minWidth = 302;
  r.minHeight = 303;
  r.frameLeft = 10;
  r.frameTop = 11;
  r.frameRight = 12;
  r.frameBottom = 13;
  r.closeBox = {20, 21, 22, 23};
  r.clientArea = {30, 31, 32, 33};
  r.maximizeBox = {40, 41, 42, 43};
  r.savedX = 50;
  r.savedY = 51;
  r.savedHeight = 52;
  r.savedWidth = 53;
  r.onClick = clickNothing;
  r.onPaint = paintNothing;
  return r;
}

int wordAt(const std::array<std::uint8_t, recordLayout::size>& bytes, int offset) {
  // The cast brings the sign back: -300 is stored as D4 FE, put together as 65236 and cast to
  // -300.
  return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

TEST(WindowRecordTest, FieldsSitAtTheirOffsetsLittleEndianWithPointerSlotsZero) {
  std::array<std::uint8_t, recordLayout::size> bytes;
  // A byte the writer skips keeps 0xEE, which shows in a checked word or pointer slot.
  bytes.fill(0xEE);
  writeRecordBytes(distinctRecord(), bytes.data());

  const struct {
    int offset, value;
  } words[] = {{0, 7},   {2, 1},       {4, 1},     {10, 1},   {12, 1},   {14, 15},  {16, 1},
               {18, -1}, {20, 0x0123}, {22, -300}, {24, 600}, {26, 301}, {28, 302}, {30, 303},
               {32, 10}, {34, 11},     {36, 12},   {38, 13},  {40, 20},  {46, 23},  {48, 30},
               {54, 33}, {56, 40},     {62, 43},   {64, 50},  {66, 51},  {68, 52},  {70, 53}};
  for (const auto& w : words) EXPECT_EQ(wordAt(bytes, w.offset), w.value) << "offset " << w.offset;
  EXPECT_EQ(bytes[20], 0x23) << "low byte first";
  EXPECT_EQ(bytes[21], 0x01);
  for (int slot : {recordLayout::title, recordLayout::onClick, recordLayout::onKey, recordLayout::onPaint}) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(bytes[slot + k], 0) << "pointer slot at " << slot;
  }
}

TEST(WindowRecordTest, ReadingBackKeepsEveryFieldButNeverThePointers) {
  const WindowRecord written = distinctRecord();
  std::array<std::uint8_t, recordLayout::size> bytes;
  writeRecordBytes(written, bytes.data());
  // Garbage in the pointer slots, as another run's file may hold.
  for (int slot : {recordLayout::title, recordLayout::onClick, recordLayout::onKey, recordLayout::onPaint}) {
    for (int k = 0; k < 4; ++k) bytes[slot + k] = 0xA5;
  }

  WindowRecord read;
  readRecordBytes(bytes.data(), read);
  std::array<std::uint8_t, recordLayout::size> again;
  writeRecordBytes(read, again.data());
  // Writes zeros over the garbage in the pointer slots, which the other buffer does not have. The
  // pointers are therefore outside this comparison and are checked one by one below.
  writeRecordBytes(written, bytes.data());
  EXPECT_EQ(again, bytes);
  EXPECT_EQ(read.title, nullptr);
  EXPECT_EQ(read.onClick, nullptr);
  EXPECT_EQ(read.onKey, nullptr);
  EXPECT_EQ(read.onPaint, nullptr);
}

}  // namespace
}  // namespace ui
