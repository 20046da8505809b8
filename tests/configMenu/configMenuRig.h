#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/exchangeImage.h"
#include "configMenu/configMenu.h"
#include "lineGrid/lineGrid.h"
#include "link/link.h"
#include "session/session.h"
#include "settings/settings.h"
#include "sim/serialPeer.h"
#include "support/programFixture.h"
#include "text/textTable.h"
#include "ui/toolkitRig.h"
#include "ui/windows/popupArea.h"

namespace configMenu::test {

// Keys of the dialogs.
constexpr std::uint8_t enter = 13, escape = 27;
constexpr std::uint8_t downKey = 80;

using uiTest::loadEnglish;

// The exchange menu on the shared toolkit rig, as the console shows it: the
// English texts, a menu bar with a file title (whose load and save entries the
// login enables) and the exchange menu, the call-charge window (0) and the
// configuration window (1), both open, the session's link open on COM1 with
// a peer at its far end, and a main loop that hands keys and presses to the
// menus. No tick runs. Tests change the texts, the image and the password
// before start() and act as the user afterwards.
class ConfigMenuTest : public support::ProgramFixture, public uiTest::ToolkitRig {
 protected:
  ConfigMenuTest();
  ~ConfigMenuTest() override;

  // Starts the program; returns once it waits in its main loop.
  sim::Driver& start();
  sim::Driver& user() { return driver(); }

  // No password guards editing; or `password` does (hashed cheaply).
  void withoutPassword();
  void withPassword(const char* password);

  // The header as a type-1 exchange with `lines` extensions, no cards and
  // software version `major`.`minor`, online.
  void smallExchange(int lines, int major = 2, int minor = 0);

  // Opens the exchange menu (Alt+E) and runs the entry with this hot letter.
  void runEntry(char hotLetter);
  // Has the program's main loop call `action` (a dialog, say) and keep its
  // answer in `answer`; returns once the program waits for input again.
  void runInProgram(std::function<int()> action);
  int answer = -100;

  // Types a text into the entry field that is up and ends it with Enter.
  void enterText(const char* text);

  bool enabled(int id) const;
  // The exchange menu's pull-down, top to bottom: entry texts, "-" for a
  // separator.
  std::vector<std::string> pullDown() const;
  // Whether the screen shows `text` as a dialog shows its words.
  bool dialogShows(const char* text);
  // A text of the English table.
  std::string englishText(int n) const { return texts.get(text::Category::text, n); }

  settings::Settings settings;
  config::ExchangeImage image;
  serial::Link link;
  session::Session session{image, link};
  lineGrid::LineGrid lineGrid;
  ConfigMenu configMenu;
  sim::SerialPeer* peer = nullptr;

 private:
  std::function<int()> pendingAction_;
};

}  // namespace configMenu::test
