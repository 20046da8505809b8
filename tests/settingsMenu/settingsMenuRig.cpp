/*
 * Starts the simulated console with a given settings file and reads back from the running program
 * what the settings menu tests compare: list rows, drawn text and menu entries.
 */
#include "settingsMenu/settingsMenuRig.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ui/menus/menus.h"

namespace settingsMenuTest {

void SettingsConsole::start(const settings::SettingsFile& file, const std::vector<std::string>& arguments,
                            void (*reopen)(int)) {
  console.withLanguage().withSettings(file);
  console.start(arguments, [reopen](app::Program& program) {
    if (reopen) program.settings.portReopenHandler = reopen;
  });
  // A failed ASSERT leaves only this function: the calling test goes on, with the pointer not yet
  // moved.
  ASSERT_FALSE(user().ended()) << console.standardError() << console.standardOutput();
  // The pointer rests in a corner of the desktop, off the lists and texts.
  user().mouseMove(restX, restY);
}

std::vector<std::string> SettingsConsole::listRows() {
  const ui::ListBox& list = console.program().toolkit.listBox;
  std::vector<std::string> rows;
  // A closed list gives no rows, whatever its items still hold.
  if (!list.open) return rows;
  for (int i = 0; i < list.count; ++i) rows.emplace_back(list.items[i]);
  return rows;
}

bool SettingsConsole::shows(const std::string& text, int colour) {
  return console.screen().showsText(text, colour);
}

const ui::MenuItem* entryWithText(const char* text) {
  const ui::MenuItem* table = ui::menuTable();
  if (!table) return nullptr;
  for (int i = 0; i < ui::menuTableSize; ++i) {
    // The text is compared last, so it is read only from command entries in use.
    if (table[i].inUse() && table[i].isCommand() && std::strcmp(table[i].text, text) == 0) return &table[i];
  }
  return nullptr;
}

}  // namespace settingsMenuTest
