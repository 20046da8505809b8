#include <gtest/gtest.h>

#include "config/imageLayout.h"
#include "session/protocol.h"
#include "sessionRig.h"

namespace sessiontest {
namespace {

// An image holding a pattern in every byte, with the model fields given.
void fillImage(config::ExchangeImage& image, int lineCount, int exchangeType, int cardCount,
               bool longFormat) {
  auto bytes = image.bytes();
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  const auto header = image.header();
  header.setLineCount(static_cast<std::uint8_t>(lineCount));
  header.setExchangeType(static_cast<std::uint8_t>(exchangeType));
  header.setCardCount(static_cast<std::uint8_t>(cardCount));
  header.setVersionMajor(longFormat ? 2 : 1);
  header.setVersionMinor(longFormat ? 0 : 20);
}

Bytes recordMessage(const config::ExchangeImage& image, int n, std::size_t size) {
  const auto record = image.record(n).bytes();
  Bytes message(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
  message[0] = static_cast<std::uint8_t>(n);
  return messageOf(session::command::lineRecord, message);
}

// A send writes the header and then one record per acknowledgement, in
// index order, and ends with command 12 after the last one.
TEST(SessionSendTest, SendsTheHeaderAndEveryRecordOnItsAcknowledgement) {
  struct Case {
    int lineCount, exchangeType, cardCount;
    bool longFormat;
    int records;
  };
  const Case cases[] = {
      {8, 1, 0, true, 8},   {3, 1, 0, false, 8},  {16, 1, 0, false, 64},
      {0, 2, 4, false, 64}, {8, 2, 0, false, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lineCount << " lines, type " << c.exchangeType << ", " << c.cardCount
                                    << " cards" << (c.longFormat ? ", long" : ""));
    SessionRig rig;
    fillImage(rig.image, c.lineCount, c.exchangeType, c.cardCount, c.longFormat);
    rig.image.modified = true;
    const Bytes before = rig.imageBytes(0, config::imageSize);
    rig.start();
    rig.act(session::sendConfiguration);
    rig.runToEnd();

    const std::size_t headerSize = c.longFormat ? config::headerSize : config::shortHeaderSize;
    const std::size_t recordSize = c.longFormat ? config::recordSize : config::shortRecordToExchange;
    Log wire = {"pc 9 (" + std::to_string(headerSize + 1) + ")"};
    for (int n = 0; n < c.records; ++n) {
      wire.push_back("pc 7:" + std::to_string(n) + " (" + std::to_string(recordSize + 1) + ")");
      wire.push_back("ex 24:" + std::to_string(n));
    }
    wire.push_back("pc 12");
    EXPECT_EQ(rig.log.wire(), wire);

    // The header goes out with the console's language number in bytes 94-95;
    // on the short header they are not sent.
    Bytes header = rig.imageBytes(0, headerSize);
    EXPECT_EQ(hex(rig.exchange.received[0]), hex(messageOf(session::command::header, header)));
    EXPECT_EQ(rig.image.header().languageNumber(), 0x0144);
    for (int n = 0; n < c.records; ++n) {
      ASSERT_LT(std::size_t(n + 1), rig.exchange.received.size());
      EXPECT_EQ(hex(rig.exchange.received[n + 1]), hex(recordMessage(rig.image, n, recordSize)))
          << "record " << n;
    }
    // Nothing else in the image changed: record bytes 0 already held the indexes
    // or were set to them.
    Bytes after = rig.imageBytes(0, config::imageSize);
    for (int n = 0; n < config::lineCount; ++n)
      after[config::recordsOffset + n * config::recordSize] =
          before[config::recordsOffset + n * config::recordSize];
    after[config::header::languageNumber] = before[config::header::languageNumber];
    after[config::header::languageNumber + 1] = before[config::header::languageNumber + 1];
    EXPECT_EQ(hex(after), hex(before));
    for (int n = 0; n < c.records; ++n) EXPECT_EQ(rig.image.record(n).bytes()[0], n);
    EXPECT_FALSE(rig.image.modified);
    EXPECT_FALSE(rig.session.statusShown);
  }
}

TEST_F(SessionTest, SendShowsEachLineByItsNumber) {
  fillImage(image, 16, 1, 0, false);
  start();
  act(session::sendConfiguration);
  runToEnd();
  Log status;
  for (const std::string& e : log.entries) {
    if (e.rfind("pc ", 0) != 0 && e.rfind("ex ", 0) != 0) status.push_back(e);
  }
  ASSERT_EQ(status.size(), 1u + 64u + 1u);
  EXPECT_EQ(status[0], "status T12");
  EXPECT_EQ(status[1], "update T305 21 T306");
  EXPECT_EQ(status[24], "update T305 44 T306");
  EXPECT_EQ(status[25], "update T305 51 T306");
  EXPECT_EQ(status[64], "update T305 90 T306");
  EXPECT_EQ(status[65], "close");
}

// An acknowledgement is answered only while a send runs: one that comes
// when none runs, or after a send ended, is released and nothing is sent.
TEST(SessionSendTest, AcknowledgementsOutsideASendAreReleased) {
  struct Case {
    int lineCount;
    std::uint8_t acknowledged;
    bool afterASend;
  };
  const Case cases[] = {
      {16, 5, false},   {8, 7, false}, {16, 63, false}, {8, 63, false},
      {16, 200, false}, {8, 0, true},  {8, 6, true},    {8, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lineCount << " lines, acknowledged " << int{c.acknowledged}
                                    << (c.afterASend ? " after a send" : ""));
    SessionRig rig;
    fillImage(rig.image, c.lineCount, 1, 0, false);
    rig.start();
    if (c.afterASend) {
      rig.act(session::sendConfiguration);
      rig.runToEnd();
    }
    rig.log.entries.clear();
    rig.exchange.reply({session::reply::acknowledgement, c.acknowledged});
    rig.driver->advanceMs(1500);
    EXPECT_EQ(rig.log.entries, Log{"ex 24:" + std::to_string(c.acknowledged)});
  }
}

}  // namespace
}  // namespace sessiontest
