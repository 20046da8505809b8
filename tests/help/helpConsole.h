#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/consoleFixture.h"
#include "help/help.h"
#include "support/pageReader.h"
#include "ui/windows/windowRecord.h"

namespace helptest {

// The English texts with their help pages (HELP 100 to 199) replaced by
// `pages`, lines of a language file.
std::string withPages(const std::string& pages);

// The real console on a test machine, with the help menu as the last title
// of the menu bar and the help window created (closed), the pointer out of
// the way.
class HelpConsole {
 public:
  void start(const std::string& language = apptest::englishTexts(), int colourMode = 1);

  sim::Driver& user() { return console.driver(); }
  app::Program& program() { return console.program(); }
  helpWindow::Help& help() { return program().help; }
  support::PageReader screen() { return console.screen(); }

  // Opens the help menu with Alt+H and runs the entry with this id, reached
  // with the arrow keys, with Enter.
  void choose(int entryId);
  void chooseTopic(int k) { choose(help().topicEntryIds[k]); }
  // The text of the help menu's entry with this id, as the menu shows it.
  std::string entryText(int entryId);

  const ui::WindowRecord& window();
  // Where display line `row` of the help window starts on the screen.
  support::Point lineStart(int row);
  // Whether `text` starts display line `row` in `colour`.
  bool lineShows(int row, std::string_view text, int colour);
  // Whether `text` stands anywhere on the screen in `colour`.
  bool shows(std::string_view text, int colour) { return screen().showsText(text, colour); }

  apptest::Console console;
};

}  // namespace helptest
