#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/consoleFixture.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "session/session.h"
#include "ui/dialogs/dialogs.h"
#include "ui/display/colourSchemes.h"
#include "ui/menus/menus.h"
#include "ui/windows/popupArea.h"

namespace apptest {
namespace {
// Apart from the names of the test files this one may be compiled with.
namespace mainLoopTest {

// The tick handler the tests give the program: it counts its runs, opens the
// link on its first run as the session's first tick does, and keeps a status
// box on the screen while statusBoxWanted is set, as a transfer would.
int ticks = 0;
bool statusBoxWanted = false;

void countingTick() {
  if (ticks++ == 0) session::openLink(1);
  const ui::Dialogs& dialogs = ui::Dialogs::current();
  if (statusBoxWanted && !dialogs.statusBoxOpen) ui::openStatusBox("Busy");
  if (!statusBoxWanted && dialogs.statusBoxOpen) ui::closeStatusBox();
}

const std::vector<std::uint8_t> closingMessage = {0x03, 0xDD, 0x01, 0x00, 0x83, 0x00, 0x00, 0x00};
constexpr int restX = 600, restY = 300;
constexpr std::uint8_t enter = 13, escape = 27;

int dialogTextColour() { return ui::colourSchemes[1][ui::slot::dialogText]; }

// The console with both main windows open, a serial line on COM1, the
// counting tick handler, and the pointer at rest.
class LoopConsole {
 public:
  LoopConsole() {
    ticks = 0;
    statusBoxWanted = false;
  }

  void start(const std::string& language = englishTexts()) {
    console.withLanguage(language).withSettings();
    console.machine().writeFile(layoutName, windowLayout(true, true));
    peer = &console.machine().attachSerial(1);
    console.start();
    ASSERT_FALSE(console.driver().ended()) << console.standardError();
    // In place of the session's tick, which has nothing to do without the
    // start-up fetch.
    ui::setTickHandler(countingTick);
  }

  sim::Driver& user() { return console.driver(); }
  app::Program& program() { return console.program(); }
  void rest() { user().mouseMove(restX, restY); }
  bool shows(const char* text) { return console.screen().showsText(text, dialogTextColour()); }
  // The middle of the title bar of the active window.
  support::Point onActiveTitle() {
    const ui::WindowRecord& w = ui::windowTable()[ui::activeWindow()];
    return {(w.frameLeft + w.frameRight) / 2, w.frameTop + w.titleHeight - 2};
  }

  Console console;
  sim::SerialPeer* peer = nullptr;
};

TEST(MainLoop, AltKeypadEnterDumpsTheScreenUnderTheNameTyped) {
  LoopConsole run;
  run.start();
  run.user().extendedKey(pc::Keyboard::ALT_KEYPAD_ENTER);
  ASSERT_TRUE(ui::popupOpen()) << "no name prompt";
  EXPECT_TRUE(run.shows("File name for the screen dump:"));
  run.user().typeText("SHOT");
  run.user().key(enter);
  EXPECT_FALSE(ui::popupOpen());
  ASSERT_TRUE(run.console.machine().fileExists("SHOT.IMG"));
  // The upper 350 rows, one record of 330 bytes each.
  EXPECT_EQ(run.console.machine().readFile("SHOT.IMG").size(), 350u * 330u);

  // Escape at the prompt writes nothing.
  run.user().extendedKey(pc::Keyboard::ALT_KEYPAD_ENTER);
  run.user().typeText("NONE");
  run.user().key(escape);
  EXPECT_FALSE(ui::popupOpen());
  EXPECT_FALSE(run.console.machine().fileExists("NONE.IMG"));
  EXPECT_FALSE(run.user().ended());
}

TEST(MainLoop, KeysAndClicksAreIgnoredWhileAPopUpIsOpenButTheDumpKeyWorksAndTheExitKeyWaits) {
  LoopConsole run;
  run.start();
  statusBoxWanted = true;
  run.user().runUntil([] { return ui::popupOpen(); }, "the status box to open");
  run.rest();
  const std::vector<std::uint8_t> before = run.console.snapshot();
  const int active = ui::activeWindow();
  const ui::WindowRect closeBox = ui::windowTable()[active].closeBox;
  const ui::MenuItem& file = ui::menuTable()[run.program().toolkit.menus.firstTitle];

  run.user().extendedKey(pc::Keyboard::ALT_F10);
  ASSERT_FALSE(run.user().ended()) << "the exit accelerator ran under the status box";
  run.user().altKey('f');
  EXPECT_FALSE(run.program().toolkit.menus.active) << "Alt+F opened the menu";
  run.user().mouseMove(file.x + 4, file.baseline - 3);
  run.user().mouseDown();
  EXPECT_FALSE(run.program().toolkit.menus.active) << "a press opened the menu";
  run.user().mouseUp();
  run.user().click(closeBox.left + 2, closeBox.top + 2);
  EXPECT_EQ(ui::windowTable()[active].open, 1) << "a click closed the window";
  run.rest();
  EXPECT_TRUE(run.console.snapshot() == before) << "something drew under the status box";

  run.user().extendedKey(pc::Keyboard::ALT_KEYPAD_ENTER);
  run.user().typeText("BUSY");
  run.user().key(enter);
  EXPECT_TRUE(run.console.machine().fileExists("BUSY.IMG"));

  // The exit key waited for the status box: once it has gone, the program
  // leaves without another key.
  statusBoxWanted = false;
  run.user().runUntil([&run] { return run.user().ended(); }, "the end once the status box closed");
  EXPECT_EQ(run.user().exitCode(), 0);
}

TEST(MainLoop, TheTickRunsWhileMenusDialogsAndDragsPoll) {
  LoopConsole run;
  struct Situation {
    const char* what;
    std::function<void(LoopConsole&)> enter, leave;
  };
  const std::vector<Situation> situations = {
      {"an open menu", [](LoopConsole& t) { t.user().altKey('f'); },
       [](LoopConsole& t) { t.user().key(escape); }},
      {"the dump name prompt", [](LoopConsole& t) { t.user().extendedKey(pc::Keyboard::ALT_KEYPAD_ENTER); },
       [](LoopConsole& t) { t.user().key(escape); }},
      {"a window drag",
       [](LoopConsole& t) {
         const support::Point p = t.onActiveTitle();
         t.user().mouseMove(p.x, p.y);
         t.user().mouseDown();
         t.user().mouseMove(p.x - 8, p.y);
       },
       [](LoopConsole& t) {
         t.user().mouseUp();
         // The windows are drawn anew at their end place before the drag ends.
         t.user().advanceMs(5);
       }},
  };
  run.start();
  for (const Situation& s : situations) {
    SCOPED_TRACE(s.what);
    s.enter(run);
    const bool menuOrDialog = run.program().toolkit.menus.active || ui::popupOpen() || ui::windowBusy();
    EXPECT_TRUE(menuOrDialog) << "the situation did not come about";
    const int before = ticks;
    run.user().advanceTicks(5);
    EXPECT_GT(ticks, before);
    s.leave(run);
    EXPECT_FALSE(run.program().toolkit.menus.active || ui::popupOpen() || ui::windowBusy());
  }
}

struct HelpCase {
  const char* what;
  std::string language;
  bool message;
};

TEST(MainLoop, WithoutHelpTopicsAMessageComesOnceAndHoldsTheTickOff) {
  const std::string withoutPages = englishWithoutHelpPages();
  const std::string end = "#END";
  const auto withPages = [&](const std::string& pages) {
    std::string language = withoutPages;
    return language.insert(language.rfind(end), pages);
  };
  const std::vector<HelpCase> cases = {
      {"the English help pages", englishTexts(), false},
      {"no help pages", withoutPages, true},
      {"only a general page", withPages("#HELP 100 \"-General\\\\Text.\"\n"), true},
      {"a topic marked by its first character only",
       withPages("#HELP 150 \" _Late_ blank first\"\n#HELP 151 \"Topic_ in the middle\"\n"), true},
      {"one topic in the last help entry", withPages("#HELP 199 \"_Last_ page\"\n"), false},
  };
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(c.what);
    LoopConsole run;
    run.start(c.language);
    EXPECT_EQ(ui::popupOpen(), c.message);
    EXPECT_EQ(run.shows("No #HELP information"), c.message);
    if (!c.message) continue;
    // The message box holds the tick off: not even the first one has run.
    const std::uint32_t shown = pc::biosTicks();
    run.user().advanceTicks(5);
    EXPECT_GE(pc::biosTicks() - shown, 5u);
    EXPECT_EQ(ticks, 0);
    run.user().key(enter);
    EXPECT_FALSE(ui::popupOpen());
    run.user().advanceTicks(5);
    EXPECT_GT(ticks, 0) << "the tick did not start after the message";
    EXPECT_FALSE(ui::popupOpen()) << "the message came again";
  }
}

TEST(MainLoop, AModifiedConfigurationIsLeftOnlyWhenTheUserAgrees) {
  LoopConsole run;
  run.start();
  run.user().advanceTicks(2);
  run.program().image.modified = true;
  run.user().altKey('f');
  run.user().key('x');
  ASSERT_TRUE(ui::popupOpen()) << "no question";
  EXPECT_TRUE(run.shows("The configuration has changed. Quit without saving it?"));
  run.user().key(escape);
  EXPECT_FALSE(run.user().ended());
  EXPECT_FALSE(ui::popupOpen());
  EXPECT_TRUE(run.console.graphicsOn());
  EXPECT_TRUE(run.peer->takeSent().empty());
  const int before = ticks;
  run.user().advanceTicks(3);
  EXPECT_GT(ticks, before) << "the tick handler was not given back";

  run.user().extendedKey(pc::Keyboard::ALT_F10);
  ASSERT_TRUE(ui::popupOpen());
  run.user().key(enter);
  ASSERT_TRUE(run.user().ended());
  EXPECT_EQ(run.user().exitCode(), 0);
  EXPECT_EQ(run.peer->takeSent(), closingMessage);
}

}  // namespace mainLoopTest
}  // namespace
}  // namespace apptest
