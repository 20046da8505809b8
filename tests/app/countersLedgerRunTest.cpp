/*
 * Runs the console against a simulated exchange on a serial line and then examines the ledger file
 * on the host. startAndFetch comes first in a test, as it starts the program and waits for the
 * whole fetch; after that, counter writes and reads are sent as session commands and awaited
 * through the session's flags. One test checks what is recorded, the other that a ledger closed to
 * writing holds up no transfer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/consoleFixture.h"
#include "ledger/ledgerFile.h"
#include "session/protocol.h"
#include "session/session.h"
#include "settings/textField.h"
#include "support/exchangeLine.h"
#include "ui/windows/popupArea.h"

// The console keeps its counters readings and its resets in the ledger
// beside the program, and goes on as before when the ledger cannot be
// written.

namespace apptest {
namespace {

constexpr std::uint8_t enter = 13;
constexpr const char* ledgerName = "PBXCON.DB";
constexpr const char* unwritten = "The call-charge ledger cannot be written.";

class CountersLedgerRun : public ::testing::Test {
 protected:
  // Starts the console and lets its first fetch run to the end.
  app::Program& startAndFetch() {
    console.withLanguage().withSettings();
    sim::Driver& user = console.keepStartupFetch().start();
    app::Program& program = console.program();
    user.runUntil([&] { return program.session.statusShown; }, "the fetch's status box");
    // popupOpen alone would not do, since a status box is a pop-up too.
    user.runUntil([&] { return !program.session.statusShown && ui::popupOpen(); },
                  "the exchange information");
    user.key(enter);
    // Right after Enter no status box need be up yet, so the wait also asks that no record is
    // missing.
    user.runUntil(
        [&] { return !program.session.statusShown && session::missingRecords(program.session).empty(); },
        "the end of the fetch");
    return program;
  }

  // Writes the image's counters to the exchange as the charges menu's reset
  // does, and waits for the exchange's word.
  void writeCounters(app::Program& program) {
    session::sendCommand(session::command::writeCounters);
    console.driver().runUntil([&] { return !program.session.statusShown; }, "the end of the write");
  }

  // Reads the ledger back through the ledger's own code while the console still runs. A failure is
  // reported with EXPECT and gives an empty list, because ASSERT cannot be used in a function that
  // returns a value; the caller's size check then stops the test.
  std::vector<ledger::Reading> readings() {
    std::string error;
    auto file = ledger::LedgerFile::open(console.machine().hostPath(ledgerName).string(), false, error);
    EXPECT_TRUE(file) << error;
    if (!file) return {};
    const auto all = file->readings("", error);
    EXPECT_TRUE(all) << error;
    return all ? *all : std::vector<ledger::Reading>{};
  }

  // Tries all 16 colours, as showsText looks for text in one given colour and the box's colour is
  // of no interest here.
  bool showsUnwritten() {
    const support::PageReader page = console.screen();
    for (int colour = 0; colour < 16; ++colour) {
      if (page.showsText(unwritten, colour)) return true;
    }
    return false;
  }

  // Must stay before line, which is built on this console's machine: members are constructed in
  // the order of declaration and destroyed in reverse.
  Console console;
  support::ExchangeLine line{console.machine(), 1};
};

TEST_F(CountersLedgerRun, TheFetchAndAResetAreRecordedWithoutAWord) {
  app::Program& program = startAndFetch();
  EXPECT_FALSE(ui::popupOpen());
  // Index 2 is left out and keeps the counter the fetch brought, as in a reset of some lines but
  // not others.
  for (int i = 0; i < config::lineCount; ++i) {
    if (i != 2) program.image.setChargeCounter(i, 0);
  }
  writeCounters(program);
  EXPECT_FALSE(ui::popupOpen());

  const auto kept = readings();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].kind, ledger::Kind::reading);
  EXPECT_EQ(kept[1].kind, ledger::Kind::reset);
  EXPECT_EQ(kept[0].exchange, "COM1");
  ASSERT_FALSE(kept[0].counters.empty());
  std::vector<ledger::LineCounter> expected;
  for (int i = 0; i < config::lineCount; ++i) {
    if (line.exchange().image().lineInUse(i))
      expected.push_back({config::lineNumber(i), program.image.chargeCounter(i)});
  }
  ASSERT_EQ(kept[1].counters.size(), expected.size());
  for (std::size_t n = 0; n < expected.size(); ++n) {
    EXPECT_EQ(kept[1].counters[n].line, expected[n].line);
    EXPECT_EQ(kept[1].counters[n].value, expected[n].value);
  }
}

TEST_F(CountersLedgerRun, AReadOnlyLedgerCostsOneMessageAndNoTransfer) {
  console.machine().writeFile(ledgerName, "");
  // By default permissions replaces the whole set, so write access goes; the file has to exist
  // before that.
  std::filesystem::permissions(console.machine().hostPath(ledgerName), std::filesystem::perms::owner_read);
  app::Program& program = startAndFetch();
  // The fetch ended whole; then the one message.
  EXPECT_EQ(program.image.bytes()[0], line.exchange().image().bytes()[0]);
  EXPECT_FALSE(program.image.offline);
  console.driver().runUntil([] { return ui::popupOpen(); }, "the ledger's message");
  EXPECT_TRUE(showsUnwritten());
  console.driver().key(enter);
  console.driver().runUntil([] { return !ui::popupOpen(); }, "the message closed");

  // A reset and a second read go to the exchange, without another message.
  program.image.setChargeCounter(0, 0);
  writeCounters(program);
  EXPECT_EQ(line.exchange().image().chargeCounter(0), 0u);
  // Set before the command goes out, because its return to false is what the wait below takes for
  // the end; left unset, that wait would be over at once.
  program.session.countersOnly = true;
  session::sendCommand(session::command::counters);
  console.driver().runUntil([&] { return !program.session.countersOnly; }, "the counters");
  // Leaves time for a second message to appear before its absence is checked.
  console.driver().advanceMs(500);
  EXPECT_FALSE(ui::popupOpen());
  EXPECT_EQ(std::filesystem::file_size(console.machine().hostPath(ledgerName)), 0u);
}

}  // namespace
}  // namespace apptest
