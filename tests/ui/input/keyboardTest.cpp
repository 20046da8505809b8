/*
 * Checks key polling and reading with keys pushed into the simulated keyboard, and the beep with
 * the speaker's log.
 */
#include <gtest/gtest.h>

#include "inputScreen.h"
#include "pc/keyboard.h"

namespace ui {
namespace {

using inputTest::InputScreen;

// Three pushed keys take four reads, so a caller that reads 0 must read again to get the scan
// code.
TEST(Keyboard, ExtendedKeysReadAsZeroThenTheirScanCode) {
  InputScreen s;
  pc::Keyboard& keyboard = s.machine.machine().keyboard();
  EXPECT_EQ(keyAvailable(), 0);
  keyboard.pushChar('a');
  keyboard.pushExtended(pc::Keyboard::F1);
  keyboard.pushChar(0xE9);
  EXPECT_NE(keyAvailable(), 0);
  EXPECT_EQ(readKey(), 'a');
  EXPECT_EQ(readKey(), 0);
  EXPECT_EQ(readKey(), pc::Keyboard::F1);
  EXPECT_EQ(readKey(), 0xE9) << "characters above 127 are not negative";
  EXPECT_EQ(keyAvailable(), 0);
  // A character pushed back by the run-time library counts as waiting.
  pc::ungetch('x');
  EXPECT_NE(keyAvailable(), 0);
  EXPECT_EQ(readKey(), 'x');
}

TEST(Beep, SoundsTheSpeakerAt800HzFor100Milliseconds) {
  InputScreen s;
  const auto start = s.machine.now();
  beep();
  const auto& log = s.machine.backend().speakerLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].hz, 800u);
  EXPECT_EQ(log[1].hz, 0u);
  // Log times are in microseconds, and the entry with 0 Hz ends the sound.
  EXPECT_EQ(log[1].at - log[0].at, 100'000u);
  EXPECT_GE(log[0].at, start);
}

}  // namespace
}  // namespace ui
