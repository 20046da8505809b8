/*
 * Checks how exchange::parseFault turns a short text into a Fault and what it reports when it
 * cannot. Both tests walk a table: one compares the whole Fault, the other expects none and
 * compares the exact message.
 */
#include <gtest/gtest.h>

#include "exchange/exchangeFault.h"

namespace exchangetest {
namespace {

using exchange::Fault;
using exchange::FaultKind;

TEST(ExchangeFault, ReadsTheFaultSyntax) {
  struct Case {
    const char* text;
    Fault fault;
  };
  // Each Fault lists kind, command, count and value. Parts left out of the text take defaults: any
  // command, a count of 1, and a value that depends on the kind, such as 99 for unknown or 6000
  // for delay.
  const Case cases[] = {
      {"silent", {FaultKind::silent, Fault::anyCommand, 1, 0}},
      {"silent@2", {FaultKind::silent, 2, 1, 0}},
      {"silent@2*always", {FaultKind::silent, 2, Fault::always, 0}},
      {"refuse@7*3", {FaultKind::refuse, 7, 3, 0}},
      {"unknown@8", {FaultKind::unknownReply, 8, 1, 99}},
      {"unknown@8=200", {FaultKind::unknownReply, 8, 1, 200}},
      {"drop@8=37", {FaultKind::dropByte, 8, 1, 37}},
      {"dup", {FaultKind::duplicateByte, Fault::anyCommand, 1, 0}},
      {"delay@6", {FaultKind::delay, 6, 1, 6000}},
      {"delay=500", {FaultKind::delay, Fault::anyCommand, 1, 500}},
      {"busy@2*always", {FaultKind::busy, 2, Fault::always, 0}},
      {"busy*2", {FaultKind::busy, Fault::anyCommand, 2, 0}},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<Fault> fault = exchange::parseFault(c.text, error);
    // Must end the test on failure, since the next line dereferences the optional.
    ASSERT_TRUE(fault.has_value()) << c.text << ": " << error;
    EXPECT_EQ(*fault, c.fault) << c.text;
  }
}

TEST(ExchangeFault, SaysWhatIsWrongWithAFault) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Kinds are case-sensitive, and a value's upper limit depends on the kind: 255 for unknown,
  // 10000000 for delay.
  const Case cases[] = {
      {"", "unknown fault kind in \"\""},
      {"slow@2", "unknown fault kind in \"slow@2\""},
      {"Silent@2", "unknown fault kind in \"Silent@2\""},
      {"silent@", "the command in \"silent@\" is not a number from 0 to 255"},
      {"silent@256", "the command in \"silent@256\" is not a number from 0 to 255"},
      {"silent@-1", "the command in \"silent@-1\" is not a number from 0 to 255"},
      {"silent@2*0", "the count in \"silent@2*0\" is neither a positive number nor \"always\""},
      {"silent@2*often", "the count in \"silent@2*often\" is neither a positive number nor \"always\""},
      {"unknown=256", "the value in \"unknown=256\" is not a number from 0 to 255"},
      {"delay=soon", "the value in \"delay=soon\" is not a number from 0 to 10000000"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so an earlier message cannot satisfy the comparison.
    std::string error;
    EXPECT_FALSE(exchange::parseFault(c.text, error).has_value()) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace exchangetest
