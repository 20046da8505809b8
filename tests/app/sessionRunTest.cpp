#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/imageLayout.h"
#include "configMenu/configMenu.h"
#include "console/consoleFixture.h"
#include "pc/keyboard.h"
#include "settings/textField.h"
#include "support/exchangeLine.h"
#include "ui/windows/popupArea.h"

namespace apptest {
namespace {

constexpr std::uint8_t enter = 13, escape = 27;

// The header and the 64 line records: what a configuration file holds.
std::vector<std::uint8_t> configurationOf(const config::ExchangeImage& image) {
  const auto bytes = image.bytes();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + config::countersOffset);
}

// The header and the records up to `lastRecord`: what a fetch brings.
std::vector<std::uint8_t> transferredPart(const config::ExchangeImage& image, int lastRecord) {
  const auto bytes = image.bytes();
  const auto end = bytes.begin() + config::recordsOffset + (lastRecord + 1) * config::recordSize;
  return std::vector<std::uint8_t>(bytes.begin(), end);
}

std::vector<std::uint8_t> fileBytes(const std::string& content) {
  return std::vector<std::uint8_t>(content.begin(), content.end());
}

// The console with the access password SECRET, started against the
// simulated exchange on COM1, with the fetch it starts by itself.
class SessionRun : public ::testing::Test {
 protected:
  sim::Driver& start() {
    settings::SettingsFile stored = vgaSettings();
    stored.accessPassword = settings::packText("SECRET");
    console.withLanguage().withSettings(stored);
    return console.keepStartupFetch().start();
  }

  Console console;
  support::ExchangeLine line{console.machine(), 1};
};

// A whole working session of a user against the simulated exchange on COM1:
// the fetch at start, the login, a save, a send of a changed configuration,
// and the end with the closing message.
TEST_F(SessionRun, FetchLoginSaveSendAndLeave) {
  sim::Driver& user = start();
  app::Program& program = console.program();
  const session::Session& session = program.session;

  // The first tick asks for the configuration; the header brings up the
  // exchange information box, and its OK lets the fetch go on.
  user.runUntil([&] { return session.statusShown; }, "the fetch's status box");
  user.runUntil([&] { return !session.statusShown && ui::popupOpen(); }, "the exchange information box");
  ASSERT_FALSE(line.exchange().received().empty()) << "the exchange heard nothing";
  EXPECT_EQ(line.exchange().received().front(), std::vector<std::uint8_t>{2});
  user.key(enter);
  const int lastRecord = line.exchange().lastRecordIndex();
  user.runUntil(
      [&] {
        return transferredPart(program.image, lastRecord) ==
               transferredPart(line.exchange().image(), lastRecord);
      },
      "every line record");
  user.runUntil([&] { return !ui::popupOpen(); }, "the end of the fetch");
  EXPECT_FALSE(program.image.offline);
  EXPECT_FALSE(program.image.modified);

  // The login with the stored password.
  EXPECT_FALSE(program.configMenu.loggedIn);
  user.altKey('e');
  user.key('l');
  user.typeText("SECRET");
  user.key(enter);
  EXPECT_TRUE(program.configMenu.loggedIn);

  // A save lands beside the program, byte for byte the configuration.
  user.altKey('f');
  user.key('s');
  user.typeText("BACKUP");
  user.key(enter);
  ASSERT_TRUE(console.machine().fileExists("BACKUP.IC"));
  EXPECT_EQ(fileBytes(console.machine().readFile("BACKUP.IC")), configurationOf(program.image));

  // A changed line setting goes to the exchange record by record; the last
  // acknowledgement clears the modified flag.
  program.image.record(2).setLineKind(program.image.record(2).lineKind() == 1 ? 0 : 1);
  program.image.modified = true;
  user.altKey('f');
  user.key('d');
  user.runUntil([&] { return !program.image.modified; }, "the last acknowledgement");
  // The end of the send crosses the line.
  user.advanceMs(10);
  EXPECT_EQ(transferredPart(line.exchange().image(), lastRecord), transferredPart(program.image, lastRecord));
  EXPECT_EQ(line.exchange().received().back(), std::vector<std::uint8_t>{12});

  // Leaving: the closing message is the last the console sends.
  line.peer().takeSent();
  user.extendedKey(pc::Keyboard::ALT_F10);
  ASSERT_TRUE(user.ended());
  EXPECT_EQ(user.exitCode(), 0);
  const std::vector<std::uint8_t> closing = {0x03, 0xDD, 0x01, 0x00, 0x83, 0x00, 0x00, 0x00};
  EXPECT_EQ(line.peer().takeSent(), closing);
}

// A shutdown (SIGTERM, SIGHUP) during a send: the message on the line ends
// whole, no further record is sent, and the console leaves through its exit
// routine with the closing message. A second signal changes nothing on the
// line but a word of the time left; only a third cuts the message, at its
// next packet boundary, and then no closing message follows. The exchange
// never gets a cut packet.
TEST_F(SessionRun, ATerminationDuringASendEndsTheMessageOnTheLineFirst) {
  struct Case {
    const char* what;
    int bytesIntoSend;  // where the signals come: header 144 bytes, a record 32
    int signals;
    std::vector<int> records;  // that the exchange took
  };
  const Case cases[] = {
      {"inside a packet of the header", 4 * 5 + 2, 1, {}},
      {"between two packets of record 3", 144 + 3 * 32 + 8, 1, {0, 1, 2, 3}},
      {"twice inside the header", 4 * 5 + 2, 2, {}},
      {"three times inside the header", 4 * 5 + 2, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Console run;
    support::ExchangeLine exchangeLine{run.machine(), 1};
    settings::SettingsFile stored = vgaSettings();
    run.withLanguage().withSettings(stored);
    sim::Driver& user = run.keepStartupFetch().start();
    app::Program& program = run.program();
    user.runUntil([&] { return !program.session.statusShown && ui::popupOpen(); },
                  "the exchange information");
    user.key(enter);
    user.runUntil(
        [&] {
          return !ui::popupOpen() && !program.session.statusShown &&
                 session::missingRecords(program.session).empty();
        },
        "the end of the fetch");
    exchangeLine.exchange().forgetReceived();
    exchangeLine.peer().takeSent();

    for (int i = 0; i < 8; ++i)
      program.image.record(i).setLineKind(program.image.record(i).lineKind() == 1 ? 0 : 1);
    program.image.modified = true;
    // The signals come at a moment of the machine's clock, wherever the
    // program is: inside its send, too, where it polls no input.
    sim::SimBackend& backend = run.machine().backend();
    const std::size_t before = exchangeLine.peer().sent().size();
    std::function<void()> watch = [&] {
      if (exchangeLine.peer().sent().size() - before < static_cast<std::size_t>(c.bytesIntoSend)) {
        backend.scheduleIn(1000, watch);
        return;
      }
      for (int i = 0; i < c.signals; ++i) run.machine().requestTermination();
    };
    backend.scheduleIn(1000, watch);
    user.altKey('f');
    user.key('d');
    user.runUntil([&] { return user.ended(); }, "the end of the console");
    ASSERT_TRUE(user.ended());
    EXPECT_EQ(user.exitCode(), 0);
    // The last bytes written are still on their way.
    run.machine().backend().advanceTo(run.machine().now() + 50'000);

    const std::vector<std::uint8_t> sent = exchangeLine.peer().takeSent();
    EXPECT_EQ(sent.size() % 4, 0u) << "a packet was cut";
    std::vector<int> records;
    bool header = false;
    for (const auto& m : exchangeLine.exchange().received()) {
      if (m[0] == 7) records.push_back(m[1]);
      header = header || m[0] == 9;
    }
    EXPECT_EQ(records, c.records);
    const std::vector<std::uint8_t> closing = {0x03, 0xDD, 0x01, 0x00, 0x83, 0x00, 0x00, 0x00};
    const std::string err = run.machine().stderrText();
    if (c.signals < 3) {
      EXPECT_TRUE(header) << "the header ends whole";
      ASSERT_GE(sent.size(), closing.size());
      EXPECT_TRUE(std::equal(closing.begin(), closing.end(), sent.end() - 8))
          << "the closing message is last";
      EXPECT_EQ(err.find("pbxcon: the message on the line ends in about ") == 0, c.signals == 2) << err;
    } else {
      EXPECT_FALSE(header);
      EXPECT_LT(sent.size(), 144u) << "the header was cut at a packet boundary";
      EXPECT_NE(err.find("pbxcon: the message on the line was cut at a packet boundary"), std::string::npos)
          << err;
    }
  }
}

// A user edits the exchange as the menus let them: after the login, one
// line's kind in the line dialog and the special line switched in the
// exchange menu, then the whole configuration sent, fetched again, and both
// changes seen in what the exchange gave back.
TEST_F(SessionRun, ALineKindAndAnExchangeSettingChangedSentAndFetchedAgain) {
  sim::Driver& user = start();
  app::Program& program = console.program();
  const session::Session& session = program.session;
  const int lastRecord = line.exchange().lastRecordIndex();
  const auto fetchAndAcknowledge = [&] {
    user.runUntil([&] { return session.statusShown; }, "the fetch's status box");
    user.runUntil([&] { return !session.statusShown && ui::popupOpen(); }, "the exchange information box");
    user.key(enter);
    user.runUntil(
        [&] {
          return !ui::popupOpen() && session.timeoutCounter == session::noTimeout &&
                 transferredPart(program.image, lastRecord) ==
                     transferredPart(line.exchange().image(), lastRecord);
        },
        "the end of the fetch");
  };
  fetchAndAcknowledge();

  user.altKey('e');
  user.key('l');
  user.typeText("SECRET");
  user.key(enter);
  ASSERT_TRUE(program.configMenu.loggedIn);

  // Line 23: the line list, then its dialog on the next tick; the kind row
  // (2) opens the kind list, where the neighbouring kind is taken.
  constexpr int edited = 2;
  const int kindBefore = program.image.record(edited).lineKind();
  user.altKey('e');
  user.key('e');
  user.extendedKey(pc::Keyboard::DOWN);
  user.extendedKey(pc::Keyboard::DOWN);
  user.key(enter);
  user.runUntil([] { return ui::popupOpen(); }, "the line dialog");
  user.key('2');
  user.extendedKey(kindBefore == 0 ? pc::Keyboard::DOWN : pc::Keyboard::UP);
  user.key(enter);
  user.key(enter);
  // The offer to send comes after each change; the first is declined.
  user.runUntil([] { return ui::popupOpen(); }, "the offer to send");
  user.key(escape);
  const int kindAfter = program.image.record(edited).lineKind();
  ASSERT_NE(kindAfter, kindBefore) << "the kind was not changed";
  EXPECT_TRUE(program.image.modified);

  // The special line switched the other way, and this time sent.
  const int flagBefore = program.image.header().specialFlag();
  user.altKey('e');
  user.key('s');
  user.extendedKey(flagBefore == 1 ? pc::Keyboard::DOWN : pc::Keyboard::UP);
  user.key(enter);
  user.runUntil([] { return ui::popupOpen(); }, "the offer to send");
  user.key(enter);
  user.runUntil([&] { return !program.image.modified; }, "the last acknowledgement");
  const int flagAfter = program.image.header().specialFlag();
  ASSERT_NE(flagAfter, flagBefore) << "the special line was not switched";

  // Fetched again, the exchange gives back both changes.
  user.altKey('f');
  user.key('f');
  fetchAndAcknowledge();
  EXPECT_EQ(program.image.record(edited).lineKind(), kindAfter);
  EXPECT_EQ(program.image.header().specialFlag(), flagAfter);
}

}  // namespace
}  // namespace apptest
