/*
 * Checks how the charge defaults are read from and written to DEFAULT.DAT in the program
 * directory, a file of exactly 77 bytes. The fixture sets up a simulated machine, a text table and
 * a session, and the calls under test take no arguments: they reach that state and leave their
 * result in charges.settings. Tests build the file's bytes by hand, read them, compare the
 * settings, and often write the file back to compare it byte for byte. Wrong size means defaults
 * for the whole file, while a damaged field in a file of the right size is replaced alone.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "charges/charges.h"
#include "charges/defaultsFile.h"
#include "config/exchangeImage.h"
#include "link/link.h"
#include "session/session.h"
#include "sim/testMachine.h"
#include "text/textTable.h"

namespace {

// The file's bytes: the cost, then 13 and 60 bytes of text fields, each
// filled with `fill` after its terminator.
std::string defaultsBytes(float cost, const std::string& currency, const std::string& heading,
                          char fill = '\0') {
  // 77 is 4 + 13 + 60: the cost at 0 to 3, the currency at 4 to 16, the heading at 17 to 76. With
  // the terminators, a currency may have at most 12 characters and a heading at most 59.
  std::string bytes(77, fill);
  const auto raw = std::bit_cast<std::uint32_t>(cost);
  // Shifting puts the low byte first whatever the host's byte order: 1.5f is 0x3FC00000 and
  // becomes 00 00 C0 3F.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(raw >> (8 * i));
  bytes.replace(4, currency.size(), currency);
  bytes[4 + currency.size()] = '\0';
  bytes.replace(17, heading.size(), heading);
  bytes[17 + heading.size()] = '\0';
  return bytes;
}

// `file` with the cost's four bytes replaced.
std::string withCost(std::string file, float cost) {
  // Only the first four bytes of the fresh image are used, so the texts and fill of `file` stay as
  // they are.
  return defaultsBytes(cost, "", "").substr(0, 4) + file.substr(4);
}

class DefaultsFile : public ::testing::Test {
 protected:
  DefaultsFile() : session(image, link) {
    texts.makeCurrent();
    // Longer than the 12 characters the currency field can hold, so that the default text has to
    // be cut too.
    texts.set(text::Category::text, 46, "Swiss francs, rounded");
    machine.makeDirectory("PBX");
    session.programDirectory = "C:\\PBX\\";
  }

  const charges::ChargeSettings& settings() const { return charges.settings; }
  // Stops at the first zero byte, so leftovers behind a terminator don't show here; only comparing
  // the written file reveals them.
  std::string currency() const { return settings().currencyText.data(); }
  std::string heading() const { return settings().reportHeading.data(); }

  // Settings as a previous run left them, so that a test sees them replaced.
  void setOtherValues() {
    charges.settings.costPerUnit = 7.0f;
    std::strcpy(charges.settings.currencyText.data(), "old");
    std::strcpy(charges.settings.reportHeading.data(), "old heading");
  }

  void expectDefaults() const {
    EXPECT_FLOAT_EQ(settings().costPerUnit, 0.12f);
    EXPECT_EQ(currency(), "Swiss francs");  // the first 12 characters of TEXT 46
    EXPECT_EQ(heading(), "");
  }

  // The session is built from image and link, so both must be declared before it.
  sim::TestMachine machine;
  text::TextTable texts;
  config::ExchangeImage image;
  serial::Link link;
  session::Session session;
  charges::Charges charges;
};

TEST_F(DefaultsFile, ReadsTheThreeFieldsFromTheProgramDirectory) {
  machine.writeFile("PBX\\DEFAULT.DAT", defaultsBytes(1.5f, "USD", "Exchange\\Office"));
  // A decoy of valid size in the root: a read from the wrong directory would give 9.0 and "no"
  // instead of failing quietly.
  machine.writeFile("DEFAULT.DAT", defaultsBytes(9.0f, "no", "not this one"));
  charges.settings.reportDestination = 3;
  charges::readDefaultsFile();
  EXPECT_FLOAT_EQ(settings().costPerUnit, 1.5f);
  EXPECT_EQ(currency(), "USD");
  EXPECT_EQ(heading(), "Exchange\\Office");
  // The destination lasts only for the run and is not touched.
  EXPECT_EQ(settings().reportDestination, 3);
}

TEST_F(DefaultsFile, AFileOfTheWrongSizeGivesTheDefaults) {
  const std::string good = defaultsBytes(1.5f, "USD", "Heading");
  struct Case {
    const char* what;
    std::string content;
    bool present;
  };
  // "missing" has to come first, because the later cases write the file and nothing removes it. 76
  // and 78 bytes lie one either side of the right size.
  const Case cases[] = {
      {"missing", "", false},
      {"76 bytes", good.substr(0, 76), true},
      {"78 bytes", good + "x", true},
      {"empty", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.present) machine.writeFile("PBX\\DEFAULT.DAT", c.content);
    // Needed in each round: the defaults left by the round before would otherwise satisfy the
    // check even if nothing was read.
    setOtherValues();
    charges::readDefaultsFile();
    expectDefaults();
  }
}

// A damaged field falls back to its own default; the fields around it are
// read, and the file is written back as it came but for that field.
TEST_F(DefaultsFile, ADamagedFieldFallsBackAloneAndTheRestIsKept) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float infinity = std::numeric_limits<float>::infinity();
  // The '#' fill makes the bytes behind the terminators differ from zeros, so a write that cleared
  // them would be noticed.
  const std::string intact = defaultsBytes(1.5f, "USD", "Exchange\\Office", '#');
  std::string unterminated = intact;
  // Overwrites bytes 4 to 16, terminator included. Reading keeps 12 of the 13 Cs, and writing back
  // puts a zero at byte 16, the field's last.
  unterminated.replace(4, 13, std::string(13, 'C'));
  struct Case {
    const char* what;
    std::string file;
    float cost;
    std::string currency;
    std::string heading;
    std::string writtenBack;
  };
  // Costs from 0 to 999999 inclusive are kept. A float can hold 999999.5 exactly, so that case
  // really lies above the limit and isn't rounded onto it.
  const Case cases[] = {
      {"intact", intact, 1.5f, "USD", "Exchange\\Office", intact},
      {"cost 0", withCost(intact, 0.0f), 0.0f, "USD", "Exchange\\Office", withCost(intact, 0.0f)},
      {"highest cost", withCost(intact, 999999.0f), 999999.0f, "USD", "Exchange\\Office",
       withCost(intact, 999999.0f)},
      {"cost negative", withCost(intact, -0.5f), 0.12f, "USD", "Exchange\\Office", withCost(intact, 0.12f)},
      {"cost not a number", withCost(intact, nan), 0.12f, "USD", "Exchange\\Office", withCost(intact, 0.12f)},
      {"cost negative not a number", withCost(intact, -nan), 0.12f, "USD", "Exchange\\Office",
       withCost(intact, 0.12f)},
      {"cost infinite", withCost(intact, infinity), 0.12f, "USD", "Exchange\\Office",
       withCost(intact, 0.12f)},
      {"cost just above the highest", withCost(intact, 999999.5f), 0.12f, "USD", "Exchange\\Office",
       withCost(intact, 0.12f)},
      {"cost beyond any entry", withCost(intact, 1e12f), 0.12f, "USD", "Exchange\\Office",
       withCost(intact, 0.12f)},
      // A text without its terminator is cut, and goes back terminated.
      {"currency unterminated, cost damaged", withCost(unterminated, nan), 0.12f, std::string(12, 'C'),
       "Exchange\\Office", withCost(unterminated, 0.12f).replace(16, 1, 1, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    machine.writeFile("PBX\\DEFAULT.DAT", c.file);
    setOtherValues();
    charges::readDefaultsFile();
    // Compared exactly, as the cost is either the file's own bits or the constant 0.12f. A NaN
    // that slipped through would fail too, since it equals nothing.
    EXPECT_EQ(settings().costPerUnit, c.cost);
    EXPECT_EQ(currency(), c.currency);
    EXPECT_EQ(heading(), c.heading);
    charges::writeDefaultsFile();
    EXPECT_EQ(machine.readFile("PBX\\DEFAULT.DAT"), c.writtenBack);
  }
}

// The function the command line reads the file with: false only for bytes
// of the wrong size, and then the settings are left alone.
TEST_F(DefaultsFile, DecodingFailsOnlyForTheWrongSize) {
  const std::string damaged = defaultsBytes(std::numeric_limits<float>::quiet_NaN(), "USD", "Head");
  const std::vector<std::uint8_t> bytes(damaged.begin(), damaged.end());
  charges::ChargeSettings s;
  std::strcpy(s.currencyText.data(), "old");
  EXPECT_FALSE(charges::decodeDefaults(std::span(bytes).first(76), s));
  EXPECT_STREQ(s.currencyText.data(), "old");
  s.costPerUnit = 7.0f;
  // True in spite of the NaN cost: a damaged field is replaced by its default and doesn't count as
  // a failure.
  EXPECT_TRUE(charges::decodeDefaults(bytes, s));
  EXPECT_EQ(s.costPerUnit, 0.12f);
  EXPECT_STREQ(s.currencyText.data(), "USD");
  EXPECT_STREQ(s.reportHeading.data(), "Head");
}

TEST_F(DefaultsFile, WrongSizedFileIsRewrittenWhole) {
  for (int size : {76, 78}) {
    SCOPED_TRACE(size);
    machine.writeFile("PBX\\DEFAULT.DAT", std::string(size, 'x'));
    charges::readDefaultsFile();
    charges::writeDefaultsFile();
    // None of the x bytes survive: with the wrong size there are no fields to keep them for, so
    // the space behind the terminators is zero.
    EXPECT_EQ(machine.readFile("PBX\\DEFAULT.DAT"), defaultsBytes(0.12f, "Swiss francs", ""));
  }
}

TEST_F(DefaultsFile, BytesAfterATerminatorGoBackAsTheyCame) {
  const std::string file = defaultsBytes(0.25f, "DM", "Head", '#');
  machine.writeFile("PBX\\DEFAULT.DAT", file);
  charges::readDefaultsFile();
  EXPECT_EQ(currency(), "DM");
  EXPECT_EQ(heading(), "Head");
  charges::writeDefaultsFile();
  EXPECT_EQ(machine.readFile("PBX\\DEFAULT.DAT"), file);
}

TEST_F(DefaultsFile, TextsWithoutTerminatorAreCutAtTheirLastByte) {
  std::string file = defaultsBytes(1.0f, "", "");
  // 73 is 13 + 60, both text fields without a single zero byte. Each loses its last byte to a
  // terminator, which leaves 12 and 59 characters.
  file.replace(4, 73, std::string(73, 'A'));
  machine.writeFile("PBX\\DEFAULT.DAT", file);
  charges::readDefaultsFile();
  EXPECT_EQ(currency(), std::string(12, 'A'));
  EXPECT_EQ(heading(), std::string(59, 'A'));
}

TEST_F(DefaultsFile, AFailedWriteLeavesTheOldFile) {
  const std::string old = defaultsBytes(2.0f, "old", "");
  machine.writeFile("PBX\\DEFAULT.DAT", old);
  charges.settings.costPerUnit = 3.0f;
  // 40 bytes is less than the 77 the file needs, so the write can't be completed.
  machine.drive().setDiskSpace(40);
  charges::writeDefaultsFile();
  EXPECT_EQ(machine.readFile("PBX\\DEFAULT.DAT"), old);
  machine.drive().setDiskSpace(std::nullopt);
  charges::writeDefaultsFile();
  // The currency is empty, not "old": no read took place, and the write stores the current
  // settings without merging in what the file held.
  EXPECT_EQ(machine.readFile("PBX\\DEFAULT.DAT"), defaultsBytes(3.0f, "", ""));
}

}  // namespace
