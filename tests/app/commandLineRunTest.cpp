/*
 * Starts the whole console with one set of arguments after another and decodes the settings file
 * twice: right after the start, and again once Alt+F10 has ended the program. The stored file
 * carries a foreign screen size, so the size found at the start tells whether the arguments caused
 * a rewrite before any key was pressed.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/consoleFixture.h"
#include "pc/keyboard.h"

namespace apptest {
namespace {

std::string describe(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& a : arguments) text += "[" + a + "] ";
  return text.empty() ? "no arguments" : text;
}

// A settings file saved on another screen: the program reads it, and a
// rewrite is seen by the screen size it puts in.
settings::SettingsFile savedOnAnotherScreen() {
  settings::SettingsFile file = vgaSettings();
  file.screenMaxX = 719;
  file.screenMaxY = 347;
  file.selectedPort = 2;
  return file;
}

struct Case {
  std::vector<std::string> arguments;
  bool rewrittenAtStart;
  // What the settings file holds after the exit routine.
  int selectedPort;
  // Entry n - 1 belongs to port n; port=3,0x2e8,5 therefore changes the third address to 0x2E8 and
  // the third IRQ to 5.
  std::array<std::uint16_t, 4> portAddress;
  std::array<std::int16_t, 4> portIrq;
};

constexpr std::array<std::uint16_t, 4> standardAddresses = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr std::array<std::int16_t, 4> standardIrqs = {4, 3, 4, 3};

TEST(CommandLineRun, AcceptedArgumentsAreStoredAtOnceAndThePortIsSelected) {
  // A port argument without an address leaves the tables alone, and one without an IRQ keeps the
  // IRQ: PORT=4,3e8 stays at 3. When two port arguments follow each other, the later one selects
  // the port. The two switch words change no port, yet the file is still rewritten.
  const std::vector<Case> runs = {
      {{}, false, 2, standardAddresses, standardIrqs},
      {{"port=3,0x2e8,5"}, true, 3, {0x3F8, 0x2F8, 0x2E8, 0x2E8}, {4, 3, 5, 3}},
      {{"PORT=4,3e8"}, true, 4, {0x3F8, 0x2F8, 0x3E8, 0x3E8}, standardIrqs},
      {{"Port=1"}, true, 1, standardAddresses, standardIrqs},
      {{"/nologo", "/Quiet"}, true, 2, standardAddresses, standardIrqs},
      {{"PORT=3", "PORT=4,2F8,3"}, true, 4, {0x3F8, 0x2F8, 0x3E8, 0x2F8}, standardIrqs},
  };
  for (const Case& run : runs) {
    SCOPED_TRACE(describe(run.arguments));
    Console console;
    // The BIOS reports the four ports, so that the stored port stands.
    for (int n = 1; n <= 4; ++n) console.machine().attachSerial(n);
    console.withLanguage().withSettings(savedOnAnotherScreen());
    console.start(run.arguments);
    ASSERT_FALSE(console.driver().ended()) << console.standardError();

    const settings::SettingsFile atStart = decodeSettings(console.machine().readFile(settingsName));
    // Compared with the flag rather than simply expected, so a rewrite without arguments fails
    // too.
    EXPECT_EQ(atStart.screenMaxX == 639, run.rewrittenAtStart);
    if (run.rewrittenAtStart) {
      EXPECT_EQ(atStart.portAddress, run.portAddress);
      EXPECT_EQ(atStart.portIrq, run.portIrq);
    }

    console.driver().extendedKey(pc::Keyboard::ALT_F10);
    ASSERT_TRUE(console.driver().ended());
    const settings::SettingsFile atExit = decodeSettings(console.machine().readFile(settingsName));
    EXPECT_EQ(atExit.selectedPort, run.selectedPort);
    EXPECT_EQ(atExit.portAddress, run.portAddress);
    EXPECT_EQ(atExit.portIrq, run.portIrq);
  }
}

}  // namespace
}  // namespace apptest
