/*
 * Drives a started console through its charges menu for the tests. start must come first; after
 * it, entries are run by keyboard, and results are read from the screen or the menu table.
 */
#include "chargesConsole.h"

#include <cctype>

#include "ui/display/colourSchemes.h"
#include "ui/menus/menus.h"

namespace chargestest {

void ChargesConsole::start(int printers) {
  console.withLanguage().withSettings();
  machine().writeFile(apptest::layoutName, apptest::windowLayout(true, true));
  // Attached before the start, so the program finds the ports when it comes up.
  for (int n = 1; n <= printers; ++n) machine().attachPrinter(n);
  console.start();
  // A failed ASSERT returns from this helper only; the calling test goes on.
  ASSERT_FALSE(user().ended()) << "exit " << user().exitCode() << ": " << console.standardError()
                               << console.standardOutput();
  user().mouseMove(600, 300);
}

void ChargesConsole::runEntry(char hotLetter) {
  user().altKey('c');
  ASSERT_TRUE(program().toolkit.menus.active) << "the charges menu did not open";
  // Typed in small letters: the pull-down takes the codes of capital H, K,
  // M and P for the arrow keys.
  user().key(static_cast<std::uint8_t>(std::tolower(static_cast<unsigned char>(hotLetter))));
}

void ChargesConsole::enableFetchedEntries() {
  const charges::ChargesMenu& c = program().chargesMenu;
  for (int id : {c.lineChargeEntry, c.resetEntry, c.reportEntry}) ui::setMenuEntryEnabled(id, 1);
}

bool ChargesConsole::shows(const std::string& text) {
  return console.screen().showsText(text, ui::colourSchemes[1][ui::slot::dialogText]);
}

const ui::MenuItem* ChargesConsole::entry(int id) {
  const ui::MenuItem* table = ui::menuTable();
  for (int i = 0; i < ui::menuTableSize; ++i) {
    // The table is compared with the low byte of the id only.
    if (table[i].inUse() && table[i].isCommand() && table[i].id == (id & 0xFF)) return &table[i];
  }
  return nullptr;
}

std::string ChargesConsole::entryText(int id) {
  const ui::MenuItem* item = entry(id);
  // An id without an entry gives a readable text, so a failed comparison names it.
  return item ? item->text : "(no entry " + std::to_string(id) + ")";
}

}  // namespace chargestest
