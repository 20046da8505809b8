/*
 * Runs the exchange menu inside the whole console program instead of the test rig, so its place in
 * the program's own start is covered as well. Language and settings are handed to the console
 * before start(), since the menu is built from them. Afterwards the tests act through the
 * simulated keyboard and look at the program's objects, the menu table and the bytes on the serial
 * line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "configMenu/configMenu.h"
#include "console/consoleFixture.h"
#include "session/protocol.h"
#include "settings/textField.h"
#include "ui/menus/menus.h"
#include "ui/windows/popupArea.h"
#include "ui/windows/windowManager.h"

namespace configMenu::test {
namespace {

constexpr std::uint8_t enter = 13;

// The English texts without the lines that begin with one of `prefixes`.
std::string englishWithout(const std::vector<std::string>& prefixes) {
  // Lines are dropped whole, so the text is absent from the file rather than present but empty.
  std::istringstream in(apptest::englishTexts());
  std::string kept, line;
  while (std::getline(in, line)) {
    bool drop = false;
    // rfind() with position 0 can match only at the start of the line, so a prefix occurring
    // further on does not drop it.
    for (const std::string& p : prefixes) drop = drop || line.rfind(p, 0) == 0;
    if (!drop) kept += line + "\n";
  }
  return kept;
}

// The texts of the exchange menu's pull-down, "-" for a separator.
std::vector<std::string> exchangeMenu(const ConfigMenu& m) {
  std::vector<std::string> shown;
  const ui::MenuItem* table = ui::menuTable();
  for (int t = 0; t < ui::menuTableSize; ++t) {
    // Commands are passed over, so that only a title can match the menu's id.
    if (!table[t].inUse() || table[t].isCommand() || table[t].id != m.titleId) continue;
    for (int e = table[t].firstCommand; e >= 0; e = table[e].nextCommand) {
      shown.emplace_back(table[e].isSeparator() ? "-" : table[e].text);
    }
  }
  return shown;
}

// An id that no entry has counts as disabled, so an expected true also proves that the entry
// exists.
bool entryEnabled(int id) {
  const ui::MenuItem* table = ui::menuTable();
  for (int i = 0; i < ui::menuTableSize; ++i) {
    if (table[i].inUse() && table[i].isCommand() && table[i].id == (id & 0xFF)) return table[i].enabled();
  }
  return false;
}

TEST(ConfigMenuConsole, WithoutAStoredPasswordTheConsoleStartsReadyToEdit) {
  apptest::Console console;
  console.withLanguage().withSettings();
  console.start();
  const ConfigMenu& m = console.program().configMenu;
  EXPECT_TRUE(m.loggedIn);
  EXPECT_FALSE(entryEnabled(m.loginEntry));
  for (int id :
       {m.lineSettingsEntry, m.factoryResetEntry, m.specialFlagEntry, m.fileLoadEntry, m.fileSaveEntry}) {
    EXPECT_TRUE(entryEnabled(id)) << id;
  }
}

TEST(ConfigMenuConsole, ALanguageFileWithoutMenuTwentyEightOrModelFlagsShortensTheMenu) {
  apptest::Console console;
  // FLOW 001 is not among the removed flags, but one flag alone is too few for the model entry.
  // Together with MENU 028 this takes "Exchange model..." and "Number slots..." out, while the
  // separators all stay because each group keeps at least one entry.
  console
      .withLanguage(englishWithout({"#MENU 028", "#FLOW 000", "#FLOW 002", "#FLOW 003", "#FLOW 004",
                                    "#FLOW 005", "#FLOW 006", "#FLOW 007", "#FLOW 008"}))
      .withSettings();
  console.start();
  const std::vector<std::string> expected = {
      "Trunk card variant...",
      "-",
      "Exchange information",
      "Special line on/off...",
      "Choose special line...",
      "-",
      "Login...",
      "Change password...",
      "-",
      "Operating mode...",
      "Digit string A...",
      "Digit string B...",
      "Target line/groups...",
      "Target or groups...",
      "Line numbers A and B...",
      "-",
      "Masks with numbers...",
      "Slot masks...",
      "-",
      "Line settings...",
      "-",
      "Factory reset...",
  };
  EXPECT_EQ(exchangeMenu(console.program().configMenu), expected);
}

TEST(ConfigMenuConsole, LoginWithTheStoredPassword) {
  apptest::Console console;
  settings::SettingsFile stored = apptest::vgaSettings();
  // The password goes into the settings through packText() and not through setAccessPassword();
  // the login has to accept this stored form too.
  stored.accessPassword = settings::packText("SECRET");
  console.withLanguage().withSettings(stored);
  sim::Driver& user = console.start();
  app::Program& program = console.program();
  EXPECT_FALSE(program.configMenu.loggedIn);
  // Lower-case keys work here as the upper-case ones do in the rig's tests, so the case of the hot
  // letter does not matter.
  user.altKey('e');
  user.key('l');
  user.typeText("SECRET");
  user.key(enter);
  EXPECT_TRUE(program.configMenu.loggedIn);
  EXPECT_FALSE(entryEnabled(program.configMenu.loginEntry));
  EXPECT_EQ(ui::activeWindow(), program.lineGrid.configuration.window);
  EXPECT_EQ(ui::windowTable()[program.lineGrid.charges.window].open, 0);
}

TEST(ConfigMenuConsole, FactoryResetSendsCommandElevenToTheExchange) {
  apptest::Console console;
  console.withLanguage().withSettings();
  // Attached before the start, so that a peer is at the far end when the link is opened below.
  sim::SerialPeer& peer = console.machine().attachSerial(1);
  sim::Driver& user = console.start();
  session::openLink(1);
  // Throws away what starting and opening the link have sent, so that the bytes counted later
  // belong to the reset alone.
  peer.takeSent();
  // Gives the image something to lose; the last check sees it emptied.
  console.program().image.header().setSlotDigits(0, "123");
  user.altKey('e');
  user.key('f');
  // Accepts the question; the popup expected further down is the message that follows it.
  user.key(enter);
  // Gives the frame time to pass down the simulated line before the peer is asked for it.
  user.advanceMs(50);
  const std::vector<std::uint8_t> wire = peer.takeSent();
  ASSERT_EQ(wire.size(), 4u);
  EXPECT_EQ(wire[0], 0x81);
  EXPECT_EQ(wire[1], session::command::reset);
  EXPECT_TRUE(ui::popupOpen()) << "no word that the reset was done";
  user.key(enter);
  EXPECT_FALSE(ui::popupOpen());
  // The const image selects the read-only header view.
  EXPECT_EQ(std::as_const(console.program().image).header().slotDigits(0), "");
}

}  // namespace
}  // namespace configMenu::test
