/*
 * Feeds argument lists straight to the command-line parser, without a console, and compares the
 * error flag, the acceptance flag, the selected port and the port tables it returns. The parser
 * gets its keywords and its starting tables from the caller, so the tests can vary both; the
 * grammar itself is covered by one table of cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commandLine.h"

namespace {

const app::CommandWords words{"PORT=", "/NOLOGO", "/QUIET"};

// The defaults describe an empty command line: no error, nothing accepted, port 0 for no
// selection, and the standard tables.
struct Expected {
  bool usageError = false;
  bool accepted = false;
  int selectedPort = 0;
  app::PortTables ports;
};

const Expected usageError{true, false, 0, {}};

std::string describe(const std::vector<std::string_view>& arguments) {
  std::string text;
  for (std::string_view a : arguments) {
    text += '[';
    text += a;
    text += "] ";
  }
  return text;
}

// n counts from 1 and must be 1 to 4, as it indexes the arrays unchecked. The other three ports
// keep their standard values.
app::PortTables withPort(int n, std::uint16_t address, std::uint16_t irq) {
  app::PortTables ports;
  ports.address[n - 1] = address;
  ports.irq[n - 1] = irq;
  return ports;
}

TEST(CommandLine, PortTablesStartWithTheStandardPorts) {
  const app::PortTables ports;
  EXPECT_EQ(ports.address, (std::array<std::uint16_t, 4>{0x3F8, 0x2F8, 0x3E8, 0x2E8}));
  EXPECT_EQ(ports.irq, (std::array<std::uint16_t, 4>{4, 3, 4, 3}));
}

TEST(CommandLine, Grammar) {
  // Both strings are named variables because the cases hold views into them, which must stay valid
  // until the loop ends.
  const std::string longest = "PORT=1" + std::string(75, ' ');  // 81 characters
  const std::string tooLong = longest + " ";
  struct Case {
    std::vector<std::string_view> arguments;
    Expected expected;
  };
  // An address takes the digits after an X, so ABX3F8 gives 0x3F8, and 123456789 keeps its low 16
  // bits, 0x6789. Nine characters after the first comma still pass; 0X3F8,1234 has ten and is
  // refused. With PORT=3,3E8 followed by PORT=1, the table change of the first stays while the
  // second selects the port.
  const Case cases[] = {
      {{}, {}},
      {{"PORT=2,2F8,3"}, {false, true, 2, withPort(2, 0x2F8, 3)}},
      {{"PORT=3"}, {false, true, 3, {}}},
      {{"port=4,2e8,5"}, {false, true, 4, withPort(4, 0x2E8, 5)}},
      {{"Port=1,0x2f8"}, {false, true, 1, withPort(1, 0x2F8, 4)}},
      {{"PORT=1,ABX3F8"}, {false, true, 1, withPort(1, 0x3F8, 4)}},
      {{"PORT=2,3G8,7"}, {false, true, 2, withPort(2, 0x308, 7)}},  // G counts as 0
      {{"PORT=2,,9"}, {false, true, 2, withPort(2, 0, 9)}},
      {{"PORT=2,2F8,99"}, {false, true, 2, withPort(2, 0x2F8, 99)}},  // not range-tested
      {{"PORT=2,2F8,X"}, {false, true, 2, withPort(2, 0x2F8, 0)}},
      {{"PORT=02"}, {false, true, 2, {}}},
      {{"PORT=3,3E8", "PORT=1"}, {false, true, 1, withPort(3, 0x3E8, 4)}},
      {{"/nologo"}, {false, true, 0, {}}},
      {{"/QUIET", "/NOLOGO"}, {false, true, 0, {}}},
      {{longest}, {false, true, 1, {}}},
      {{"PORT=1,123456789"}, {false, true, 1, withPort(1, 0x6789, 4)}},  // 16-bit, like the table
      {{"PORT=0"}, usageError},
      {{"PORT=5"}, usageError},
      {{"PORT="}, usageError},
      {{"PORT=X"}, usageError},
      {{"PORT=99999999999999999999"}, usageError},
      {{"PORT"}, usageError},
      {{"/NOLOGOS"}, usageError},
      {{"/QUIET", "COM2"}, usageError},
      {{"PORT=1,0X3F8,1234"}, usageError},  // more than 9 characters after the first comma
      {{tooLong}, usageError},              // longer than 81 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("arguments: " + describe(c.arguments));
    const app::CommandLine result = app::parseCommandLine(c.arguments, words, app::PortTables{});
    EXPECT_EQ(result.usageError, c.expected.usageError);
    if (c.expected.usageError) continue;
    EXPECT_EQ(result.accepted, c.expected.accepted);
    EXPECT_EQ(result.selectedPort, c.expected.selectedPort);
    EXPECT_EQ(result.ports, c.expected.ports);
  }
}

TEST(CommandLine, TablesStartFromTheStoredOnes) {
  // Differs from the standard 0x2F8 and 3, so tables rebuilt from the standard values would be
  // noticed; PORT=2 without an address may change the selection alone.
  const app::PortTables stored = withPort(2, 0x1234, 7);
  const std::vector<std::string_view> arguments = {"PORT=2"};
  const app::CommandLine result = app::parseCommandLine(arguments, words, stored);
  EXPECT_EQ(result.ports, stored);
  EXPECT_EQ(result.selectedPort, 2);
}

TEST(CommandLine, WordsComeFromTheTextTable) {
  // Words are compared after the argument is put in capitals, so a word with
  // small letters never matches, and an empty prefix makes every argument a
  // port argument.
  const std::vector<std::string_view> lower = {"com=1"};
  // The argument becomes COM=1, which does not begin with com=.
  EXPECT_TRUE(app::parseCommandLine(lower, {"com=", "", ""}, {}).usageError);
  const std::vector<std::string_view> bare = {"2,2F8"};
  const app::CommandLine result = app::parseCommandLine(bare, {"", "/A", "/B"}, {});
  EXPECT_FALSE(result.usageError);
  EXPECT_EQ(result.selectedPort, 2);
}

TEST(CommandLine, ArgumentsAfterTheProgramName) {
  char program[] = "pbxcon", first[] = "PORT=1", second[] = "/QUIET";
  char* argv[] = {program, first, second};
  EXPECT_EQ(app::argumentsAfterProgram(3, argv), (std::vector<std::string_view>{"PORT=1", "/QUIET"}));
}

}  // namespace
