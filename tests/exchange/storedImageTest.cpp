/*
 * Holds the exchange's handling of its stored configuration image against the console's, either by
 * setting their constants side by side or by running both on equal bytes. Where an image is
 * needed, the exchange's bytes are prepared first and turned into the console's image with
 * support::consoleImageOf, so both sides start from one state. Each side then answers the same
 * questions or carries out its own operation, and the answers or resulting bytes are compared. The
 * expected value is the other side's result, so a deliberate change of format has to be made on
 * both sides.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/exchangeImage.h"
#include "config/exchangeModel.h"
#include "config/packedDigits.h"
#include "exchange/factoryImage.h"
#include "exchange/storedImage.h"
#include "exchangeTestTools.h"
#include "support/consoleImageExchange.h"

// The exchange and the console describe the same bytes from their own code.
// These tests hold the two descriptions against each other, so that a wrong
// offset or rule on one side shows here rather than being agreed on by both.

namespace exchangetest {
namespace {

namespace image = exchange::image;
namespace hf = exchange::headerField;
namespace rf = exchange::recordField;

// Copies a span into a Bytes of its own, so that the console's bytes can go to hex in the same
// form as the exchange's.
Bytes bytesOf(std::span<const std::uint8_t> bytes) { return Bytes(bytes.begin(), bytes.end()); }

TEST(StoredImage, SizesAndOffsetsAreTheConsoles) {
  struct Case {
    const char* name;
    std::size_t exchange;
    std::size_t console;
  };
  // A row pairs the two constants under a label. The label is printed when they differ and is then
  // what tells which row failed, so a new row needs a distinct one.
  const Case cases[] = {
      {"header size", image::headerSize, config::headerSize},
      {"short header size", image::shortHeaderSize, config::shortHeaderSize},
      {"line count", image::lineCount, config::lineCount},
      {"record size", image::recordSize, config::recordSize},
      {"short record from the exchange", image::shortRecordSize, config::shortRecordFromExchange},
      {"records offset", image::recordsOffset, config::recordsOffset},
      {"counters offset", image::countersOffset, config::countersOffset},
      {"counter size", image::counterSize, config::counterSize},
      {"image size", image::size, config::imageSize},
      {"first trunk index", image::firstTrunkIndex, config::firstTrunkIndex},
      {"trunk card stride", image::trunkCardStride, config::trunkCardStride},
      {"header lineCount", hf::lineCount, config::header::lineCount},
      {"header variant", hf::variant, config::header::variant},
      {"header versionMajor", hf::versionMajor, config::header::versionMajor},
      {"header versionMinor", hf::versionMinor, config::header::versionMinor},
      {"header targetNumber", hf::targetNumber, config::header::targetNumber},
      {"header numberSlots", hf::numberSlots, config::header::numberSlots},
      {"header slotCount", hf::slotCount, config::header::slotCount},
      {"header slotSize", hf::slotSize, config::header::slotSize},
      {"header cardCount", hf::cardCount, config::header::cardCount},
      {"header exchangeType", hf::exchangeType, config::header::exchangeType},
      {"header lineNumberA", hf::lineNumberA, config::header::lineNumberA},
      {"header lineNumberB", hf::lineNumberB, config::header::lineNumberB},
      {"header digitsA", hf::digitsA, config::header::digitsA},
      {"header digitsB", hf::digitsB, config::header::digitsB},
      {"header digits size", hf::digitsSize, config::header::digitsFieldSize},
      {"header slotMasks", hf::slotMasks, config::header::slotMasks},
      {"header specialLine", hf::specialLine, config::header::specialLine},
      {"header languageNumber", hf::languageNumber, config::header::languageNumber},
      {"header groupMasks", hf::groupMasks, config::header::groupMasks},
      {"record index", rf::index, config::record::index},
      {"record lineClass", rf::lineClass, config::record::lineClass},
      {"record lineKind", rf::lineKind, config::record::lineKind},
      {"record target", rf::target, config::record::target},
      {"record switchA", rf::switchA, config::record::switchA},
      {"record code", rf::code, config::record::code},
      {"record code size", rf::codeSize, config::record::codeSize},
      {"record externalNumber", rf::externalNumber, config::record::externalNumber},
      {"record externalNumber size", rf::externalNumberSize, config::record::externalNumberSize},
      {"record switchB", rf::switchB, config::record::switchB},
      {"target external", rf::targetExternal, config::record::targetExternal},
  };
  for (const Case& c : cases) EXPECT_EQ(c.exchange, c.console) << c.name;
  // Line numbers come from a function on both sides, so they are compared index by index. The
  // braces turn the exchange's number into an int without narrowing, which lets it be compared and
  // printed as a plain number.
  for (int i = 0; i < image::lineCount; ++i)
    EXPECT_EQ(int{exchange::lineNumber(i)}, config::lineNumber(i)) << "line " << i;
}

TEST(StoredImage, ModelsAreTheConsoles) {
  // Must hold before the loop: the bound comes from the console's table, and a shorter table on
  // the exchange's side would be read past its end.
  ASSERT_EQ(exchange::exchangeModels.size(), config::exchangeModels.size());
  for (std::size_t m = 0; m < config::exchangeModels.size(); ++m) {
    // Models are matched by position, so the order of the two tables has to agree as well as their
    // contents.
    const exchange::ExchangeModel& ours = exchange::exchangeModels[m];
    const config::ExchangeModel& theirs = config::exchangeModels[m];
    EXPECT_EQ(ours.exchangeType, theirs.exchangeType) << "model " << m;
    EXPECT_EQ(ours.cardCount, theirs.cardCount) << "model " << m;
    EXPECT_EQ(ours.lineCount, theirs.lineCount) << "model " << m;
  }
}

// Every header a console can send, and some it should not: the format and
// the lines in use are judged alike on both sides.
TEST(StoredImage, FormatAndLinesInUseAreJudgedAsTheConsoleJudgesThem) {
  // 1.92 and 1.93 are neighbours, so a limit between them that one side draws elsewhere would
  // show.
  const exchange::SoftwareVersion versions[] = {{0, 50}, {1, 92}, {1, 93}, {2, 10}, {3, 5}};
  exchange::ImageBytes bytes{};
  // Works on `bytes` itself and not on a copy: what is written through it below is what
  // consoleImageOf reads from the array.
  exchange::StoredImage ours(bytes);
  // The loops give 2 * 5 * 6 * 3 * 5 = 900 headers, and for each of them all lines are asked
  // about.
  for (std::uint8_t type : {1, 2}) {
    for (std::uint8_t cards = 0; cards <= 4; ++cards) {
      for (std::uint8_t lines : {0, 3, 8, 9, 16, 24}) {
        for (std::uint8_t variant : {0, 1, 2}) {
          for (exchange::SoftwareVersion version : versions) {
            // The varied fields are all written again in each round, so nothing carries over from
            // the header before; the other bytes stay zero throughout.
            ours.header()[hf::exchangeType] = type;
            ours.header()[hf::cardCount] = cards;
            ours.header()[hf::lineCount] = lines;
            ours.header()[hf::variant] = variant;
            ours.setVersion(version);
            // Made after the last write, so that it holds the header just set.
            const config::ExchangeImage theirs = support::consoleImageOf(bytes);
            // std::to_string promotes the eight-bit values to int, so they appear as numbers and
            // not as characters.
            const std::string what = "type " + std::to_string(type) + ", " + std::to_string(cards) +
                                     " cards, " + std::to_string(lines) + " lines, variant " +
                                     std::to_string(variant) + ", version " + std::to_string(version.major) +
                                     "." + std::to_string(version.minor);
            EXPECT_EQ(ours.isSmallExchange(), theirs.isSmallExchange()) << what;
            EXPECT_EQ(ours.hasLongFormat(), theirs.hasLongFormat()) << what;
            for (int i = 0; i < image::lineCount; ++i) {
              EXPECT_EQ(ours.lineInUse(i), theirs.lineInUse(i)) << what << ", line " << i;
            }
          }
        }
      }
    }
  }
}

TEST(StoredImage, PacksDigitsAsTheConsoleDoes) {
  // Covers an empty number, leading and sole zeros, and odd and even lengths. The last one has 21
  // digits, one more than ten bytes hold at two digits a byte, so it is too long for any of the
  // sizes.
  const std::string numbers[] = {"",     "0",           "0000",       "123",
                                 "1234", "01719876543", "0301234567", "123456789012345678901"};
  for (const std::string& digits : numbers) {
    for (std::size_t size : {2u, 5u, 10u}) {
      // The two fills differ in every bit. A byte that both packers left alone would read 5a on
      // one side and a5 on the other, so the comparison also demands that the whole field is
      // written, whatever it held before.
      Bytes ours(size, 0x5A), theirs(size, 0xA5);
      exchange::packDigits(digits, ours);
      config::packDigits(digits, theirs);
      EXPECT_EQ(hex(ours), hex(theirs)) << "\"" << digits << "\" in " << size << " bytes";
    }
  }
}

// The exchange's factory reset leaves what the console's reset leaves, from
// a delivered exchange and from bytes that no console wrote.
TEST(StoredImage, FactoryResetLeavesWhatTheConsolesResetLeaves) {
  struct Case {
    const char* name;
    int model;
    int variant;  // -1: as the image has it
    bool scrambled;
  };
  const Case cases[] = {
      {"model 0 as delivered", 0, -1, false}, {"model 1 as delivered", 1, -1, false},
      {"model 3, variant 0", 3, 0, false},    {"model 6 (no extensions), variant 0", 6, 0, false},
      {"model 8 as delivered", 8, -1, false}, {"scrambled, variant 1", 2, 1, true},
      {"scrambled, variant 0", 2, 0, true},   {"scrambled, variant 7", 7, 7, true},
  };
  for (const Case& c : cases) {
    // The image starts as the model's delivered one even for the scrambled cases, where the next
    // step overwrites all of it.
    exchange::ImageBytes bytes = exchange::factoryImage(c.model, exchange::defaultVersion(c.model));
    if (c.scrambled) {
      // As 37 is odd, any 256 bytes in a row take all 256 values. Index 0 gives 11, and index 7
      // gives 270, stored as 14.
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
      // Some slots in use, some empty.
      bytes[hf::numberSlots + 2 * hf::slotSize] = 0xFF;
      // Both slot bytes are set after the scrambling, which would otherwise overwrite them.
      bytes[hf::numberSlots + 5 * hf::slotSize] = 0x1F;
    }
    // Also has to follow the scrambling, or the variant named by the case would be lost.
    if (c.variant >= 0) bytes[hf::variant] = static_cast<std::uint8_t>(c.variant);
    // Taken before the exchange resets its bytes. Taken afterwards, the console would start from
    // an image already reset, and the test would no longer compare two resets of the same state.
    config::ExchangeImage theirs = support::consoleImageOf(bytes);
    // The temporary changes `bytes` in place, so the result is still there when it is gone.
    exchange::StoredImage(bytes).factoryReset();
    theirs.resetConfiguration();
    EXPECT_EQ(hex(Bytes(bytes.begin(), bytes.end())), hex(bytesOf(theirs.bytes()))) << c.name;
  }
}

}  // namespace
}  // namespace exchangetest
