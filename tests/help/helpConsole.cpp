/*
 * Runs the console for the help tests and works it as a user does, through keys and pointer. start
 * comes first, since the other methods reach into the running program; choose then goes through
 * the menu, while the rest read the menu table, the window record and the screen to tell what came
 * of it.
 */
#include "helpConsole.h"

#include <gtest/gtest.h>

#include "pc/keyboard.h"
#include "ui/menus/menus.h"
#include "ui/windows/windowManager.h"

namespace helptest {

std::string withPages(const std::string& pages) {
  std::string language = apptest::englishWithoutHelpPages();
  const std::string end = "#END";
  // The pages go in just before the last #END, so they stay inside the language file. Without that
  // mark rfind would give npos and insert would throw.
  return language.insert(language.rfind(end), pages);
}

void HelpConsole::start(const std::string& language, int colourMode) {
  console.withLanguage(language).withSettings(apptest::vgaSettings(colourMode));
  console.start();
  user().mouseMove(0, 0);
}

void HelpConsole::choose(int entryId) {
  user().altKey('h');
  const ui::Menus& menus = program().toolkit.menus;
  ASSERT_TRUE(menus.active) << "the help menu did not open";
  // `menus` is a reference, so each press is followed by a look at the new current entry. The step
  // limit makes an unknown id end in the assertion below and not in an endless loop.
  for (int step = 0; step < ui::menuTableSize && menus.table[menus.currentCommand].id != entryId; ++step) {
    user().extendedKey(pc::Keyboard::DOWN);
  }
  // A failed ASSERT returns from choose, so Enter is not pressed on a wrong entry; the calling
  // test itself goes on.
  ASSERT_EQ(menus.table[menus.currentCommand].id, entryId) << "no help menu entry has id " << entryId;
  user().key(13);
}

std::string HelpConsole::entryText(int entryId) {
  const ui::Menus& menus = program().toolkit.menus;
  for (int i = 0; i < ui::menuTableSize; ++i) {
    const ui::MenuItem& item = menus.table[i];
    if (item.inUse() && item.isCommand() && item.parentId == help().titleId && item.id == entryId) {
      return item.text;
    }
  }
  return "(no such entry)";
}

const ui::WindowRecord& HelpConsole::window() { return ui::windowTable()[help().window]; }

support::Point HelpConsole::lineStart(int row) {
  const ui::WindowRect& client = window().clientArea;
  // Rows are 8 pixels high: row 0 starts 5 pixels below the client area's top, row 1 starts 13
  // below.
  return {client.left + 4, client.top + 8 * (row + 1) - 3};
}

// The tests' pages show each word they look for once, so the first place
// findText reports is the only one.
bool HelpConsole::lineShows(int row, std::string_view text, int colour) {
  return screen().findText(text, colour) == lineStart(row);
}

}  // namespace helptest
