#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/consoleFixture.h"
#include "session/session.h"
#include "pc/keyboard.h"
#include "ui/display/colourSchemes.h"
#include "ui/menus/menus.h"

namespace apptest {
namespace {
// Apart from the names of the test files this one may be compiled with.
namespace menuRunTest {

// The closing message to the exchange, in two packets.
const std::vector<std::uint8_t> closingMessage = {0x03, 0xDD, 0x01, 0x00, 0x83, 0x00, 0x00, 0x00};

// Where the pointer rests while pictures are compared: on the desktop,
// away from the bar and the pull-downs.
constexpr int restX = 600, restY = 300;

// The menu table slot of the title or entry with this text; -1 when none.
int slotWithText(const char* text, bool command) {
  const ui::MenuItem* table = ui::menuTable();
  for (int i = 0; i < ui::menuTableSize; ++i) {
    if (table[i].inUse() && table[i].isCommand() == command && std::strcmp(table[i].text, text) == 0)
      return i;
  }
  return -1;
}
int titleSlot(const char* text) { return slotWithText(text, false); }
int entrySlot(const char* text) { return slotWithText(text, true); }

// A point inside the hit zone of a title or an entry.
support::Point onItem(int slot) {
  const ui::MenuItem& m = ui::menuTable()[slot];
  return {m.x + m.width / 2, m.baseline - 3};
}

// The console as a user meets it, with the menus to look at.
class MenuConsole {
 public:
  // The console with the English texts, a serial line on COM1 with the link
  // open on it, both main windows open, and the pointer at rest.
  void start(const std::string& language = englishTexts()) {
    console.withLanguage(language).withSettings();
    console.machine().writeFile(layoutName, windowLayout(true, true));
    peer = &console.machine().attachSerial(1);
    console.start();
    ASSERT_FALSE(console.driver().ended()) << console.standardError();
    session::openLink(1);
    ASSERT_TRUE(peer->settings().has_value()) << "the link did not open";
    console.driver().mouseMove(restX, restY);
  }

  sim::Driver& user() { return console.driver(); }
  ui::Menus& menus() { return console.program().toolkit.menus; }
  void press(support::Point p) {
    user().mouseMove(p.x, p.y);
    user().mouseDown();
  }
  void moveTo(support::Point p) { user().mouseMove(p.x, p.y); }
  bool statusShows(const char* text) {
    return console.screen().showsText(text, ui::colourSchemes[1][ui::slot::statusText]);
  }

  Console console;
  sim::SerialPeer* peer = nullptr;
};

TEST(MenuRun, AltAndALetterOpenAMenuWhoseEntriesTheArrowsWalk) {
  MenuConsole run;
  run.start();
  const std::vector<std::uint8_t> before = run.console.snapshot();
  const int file = titleSlot("File");
  const int exit = entrySlot("Exit");
  const int window = titleSlot("Window");
  ASSERT_GE(file, 0);
  ASSERT_GE(exit, 0);
  ASSERT_GE(window, 0) << "the window menu has no title";

  // The settings entries, then the file entries, open at once without a
  // stored password; the send entry waits for the exchange's first header.
  // The arrows skip it and the separators, and wrap around.
  run.user().altKey('f');
  ASSERT_TRUE(run.menus().active);
  EXPECT_EQ(run.menus().currentTitle, file);
  const std::vector<const char*> walk = {"Serial port...",        "Graphics mode...",      "Colours...",
                                         "Load configuration...", "Save configuration...", "Fetch from exchange",
                                         "Exit",                  "Serial port..."};
  for (std::size_t i = 0; i < walk.size(); ++i) {
    if (i > 0) run.user().extendedKey(pc::Keyboard::DOWN);
    EXPECT_EQ(run.menus().currentCommand, entrySlot(walk[i])) << "step " << i;
  }
  run.user().extendedKey(pc::Keyboard::UP);
  EXPECT_EQ(run.menus().currentCommand, exit);
  EXPECT_TRUE(run.statusShows("End the program"));

  // The next title, the window menu: the help window is closed, so its
  // first entry (open) can be chosen; Up from there wraps to the last entry.
  run.user().extendedKey(pc::Keyboard::RIGHT);
  EXPECT_EQ(run.menus().currentTitle, window);
  const auto highlighted = [&run] {
    const int e = run.menus().currentCommand;
    return e < 0 ? std::string("nothing") : std::string(ui::menuTable()[e].text);
  };
  EXPECT_EQ(highlighted(), "Open window...");
  run.user().extendedKey(pc::Keyboard::DOWN);
  EXPECT_EQ(highlighted(), "Close window...");
  run.user().extendedKey(pc::Keyboard::UP);
  run.user().extendedKey(pc::Keyboard::UP);
  EXPECT_EQ(highlighted(), "Move...");
  run.user().extendedKey(pc::Keyboard::LEFT);
  EXPECT_EQ(run.menus().currentTitle, file);

  run.user().key(27);
  EXPECT_FALSE(run.menus().active);
  EXPECT_FALSE(run.user().ended());
  EXPECT_TRUE(run.console.snapshot() == before) << "Escape left the screen changed";
}

TEST(MenuRun, TheExitEntryEndsTheProgramHoweverItIsChosen) {
  struct Way {
    const char* what;
    std::function<void(MenuConsole&)> choose;
  };
  const std::vector<Way> ways = {
      {"its hot letter in lower case",
       [](MenuConsole& t) {
         t.user().altKey('f');
         t.user().key('x');
       }},
      {"its hot letter in capitals",
       [](MenuConsole& t) {
         t.user().altKey('f');
         t.user().key('X');
       }},
      {"Enter on the highlighted entry",
       [](MenuConsole& t) {
         t.user().altKey('f');
         t.user().extendedKey(pc::Keyboard::UP);
         t.user().key(13);
       }},
      {"its accelerator Alt+F10", [](MenuConsole& t) { t.user().extendedKey(pc::Keyboard::ALT_F10); }},
      {"the mouse, released on it",
       [](MenuConsole& t) {
         t.press(onItem(titleSlot("File")));
         t.moveTo(onItem(entrySlot("Exit")));
         t.user().mouseUp();
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    MenuConsole run;
    run.start();
    way.choose(run);
    ASSERT_TRUE(run.user().ended());
    EXPECT_EQ(run.user().exitCode(), 0);
    EXPECT_EQ(run.peer->takeSent(), closingMessage);
    EXPECT_FALSE(run.console.graphicsOn());
  }
}

TEST(MenuRun, WithoutAnExitTextTheFirstMenuHasNoExitEntry) {
  // A later definition replaces the English one.
  std::string language = englishTexts();
  language.insert(language.rfind("#END"), "#MENU 008 \"\"\n");
  MenuConsole run;
  run.start(language);
  run.user().extendedKey(pc::Keyboard::ALT_F10);
  EXPECT_FALSE(run.user().ended()) << "Alt+F10 is nobody's accelerator now";
  EXPECT_LT(entrySlot("Exit"), 0);
  run.user().altKey('f');
  ASSERT_TRUE(run.menus().active);
  run.user().extendedKey(pc::Keyboard::UP);
  EXPECT_EQ(run.menus().currentCommand, entrySlot("Fetch from exchange"))
      << "the separator at the end cannot be highlighted";
  run.user().key(27);
  EXPECT_FALSE(run.menus().active);
  EXPECT_FALSE(run.user().ended());
}

TEST(MenuRun, TheMouseOpensAndTracksMenusWhileItsButtonIsDown) {
  MenuConsole run;
  run.start();
  const std::vector<std::uint8_t> before = run.console.snapshot();
  const int file = titleSlot("File");
  const int exit = entrySlot("Exit");
  const int window = titleSlot("Window");
  ASSERT_GE(window, 0) << "the window menu has no title";

  run.press(onItem(file));
  ASSERT_TRUE(run.menus().active);
  EXPECT_EQ(run.menus().currentTitle, file);
  EXPECT_EQ(run.menus().currentCommand, -1) << "nothing is highlighted before the pointer reaches an entry";
  // The pull-down lies over the desktop in the menu background colour.
  EXPECT_EQ(run.console.screen().at(ui::menuTable()[exit].x + 2, ui::menuTable()[exit].baseline + 3),
            ui::colourSchemes[1][ui::slot::menuBackground]);

  run.moveTo(onItem(exit));
  EXPECT_EQ(run.menus().currentCommand, exit);
  EXPECT_TRUE(run.statusShows("End the program"));
  run.moveTo(onItem(window));
  EXPECT_EQ(run.menus().currentTitle, window);
  EXPECT_EQ(run.menus().currentCommand, -1);
  run.moveTo({restX, restY});
  EXPECT_TRUE(run.menus().active) << "the menu stays open while the button is down";

  // Released over nothing that can be chosen: nothing runs.
  run.user().mouseUp();
  EXPECT_FALSE(run.menus().active);
  EXPECT_FALSE(run.user().ended());
  EXPECT_TRUE(run.console.snapshot() == before) << "the menu left the screen changed";
}

}  // namespace menuRunTest
}  // namespace
}  // namespace apptest
