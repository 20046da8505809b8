#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/consoleFixture.h"
#include "pc/keyboard.h"
#include "ui/input/input.h"
#include "ui/windows/popupArea.h"
#include "ui/windows/windowRecord.h"

namespace apptest {
namespace {

// The hooks are plain function pointers: what they see goes here, reset by
// every test.
int questionsAsked = 0;
int answer = 1;

int answerQuestion() {
  ++questionsAsked;
  return answer;
}

class ExitRoutine : public ::testing::Test {
 protected:
  void SetUp() override {
    questionsAsked = 0;
    answer = 1;
  }

  // Starts the console on a machine with a serial line on COM1 on which the
  // first tick opens the link; the fetch it starts finds no answer, so the
  // test ends it by letting the exchange refuse.
  void start(bool modified) {
    console.withLanguage().withSettings();
    peer = &console.machine().attachSerial(1);
    vectorBefore = console.machine().machine().getvect(comVector);
    console.keepStartupFetch().start({}, [this](app::Program& p) {
      program = &p;
      p.confirmExit = answerQuestion;
    });
    console.driver().advanceTicks(2);
    ASSERT_TRUE(peer->settings().has_value()) << "the first tick did not open the link";
    // The exchange refuses the fetch (19 with 0); its message is acknowledged.
    peer->send({0x82, 19, 0, 0});
    console.driver().advanceTicks(20);
    console.driver().key(13);
    ASSERT_FALSE(ui::popupOpen()) << "the refusal left a pop-up";
    peer->takeSent();
    ASSERT_NE(console.machine().machine().getvect(comVector), vectorBefore);
    program->image.modified = modified;
    settingsBefore = console.machine().readFile(settingsName);
  }

  void pressAltF10() { console.driver().extendedKey(pc::Keyboard::ALT_F10); }

  // IRQ 4 of COM1 arrives at vector 8 + 4.
  static constexpr int comVector = 0x0C;
  Console console;
  sim::SerialPeer* peer = nullptr;
  app::Program* program = nullptr;
  pc::InterruptHandler vectorBefore = nullptr;
  std::string settingsBefore;
};

TEST_F(ExitRoutine, LeavesInOrder) {
  start(false);
  pressAltF10();
  ASSERT_TRUE(console.driver().ended());
  EXPECT_EQ(console.driver().exitCode(), 0);
  EXPECT_EQ(questionsAsked, 0) << "an unmodified configuration is left without a question";
  EXPECT_EQ(console.machine().readFile("DEFAULT.DAT").size(), 77u)
      << "the defaults file is written even when nothing changed";
  // The closing message in two packets: three bytes, then the last three.
  const std::vector<std::uint8_t> closing = {0x03, 0xDD, 0x01, 0x00, 0x83, 0x00, 0x00, 0x00};
  EXPECT_EQ(peer->takeSent(), closing);
  EXPECT_EQ(console.machine().machine().getvect(comVector), vectorBefore) << "the link was not closed";
  EXPECT_FALSE(console.graphicsOn());
  // The settings file and the layout of every window: the help window and
  // both main windows, closed.
  EXPECT_EQ(console.machine().readFile(settingsName).size(), 122u);
  const std::string layout = console.machine().readFile(layoutName);
  ASSERT_EQ(layout.size(), 3u * ui::recordLayout::size);
  for (int i = 0; i < 3; ++i) {
    ui::WindowRecord record;
    ui::readRecordBytes(reinterpret_cast<const std::uint8_t*>(layout.data()) + i * ui::recordLayout::size,
                        record);
    EXPECT_EQ(record.open, 0) << "window " << i;
  }
}

TEST_F(ExitRoutine, AModifiedConfigurationAsksFirst) {
  start(true);
  pressAltF10();
  EXPECT_EQ(questionsAsked, 1);
  ASSERT_TRUE(console.driver().ended());
  EXPECT_EQ(console.driver().exitCode(), 0);
}

TEST_F(ExitRoutine, AnsweringNoKeepsEverythingRunning) {
  start(true);
  answer = 0;
  pressAltF10();
  EXPECT_EQ(questionsAsked, 1);
  ASSERT_FALSE(console.driver().ended());
  EXPECT_FALSE(console.machine().fileExists("DEFAULT.DAT"));
  EXPECT_TRUE(peer->takeSent().empty());
  EXPECT_NE(console.machine().machine().getvect(comVector), vectorBefore);
  EXPECT_TRUE(console.graphicsOn());
  EXPECT_EQ(console.machine().readFile(settingsName), settingsBefore);
  EXPECT_FALSE(console.machine().fileExists(layoutName));
  EXPECT_FALSE(program->session.tickBusy) << "the tick handler was not given back";

  // Asked again, the user leaves after all.
  answer = 1;
  pressAltF10();
  EXPECT_EQ(questionsAsked, 2);
  EXPECT_TRUE(console.driver().ended());
}

}  // namespace
}  // namespace apptest
