#include <gtest/gtest.h>

#include "console/consoleFixture.h"
#include "lang/languageSources.h"
#include "support/screenCompare.h"
#include "ui/display/colourSchemes.h"
#include "ui/windows/windowManager.h"

namespace langtest {
namespace {

using apptest::Console;

constexpr int scheme = 1;
int colourOf(int slot) { return ui::colourSchemes[scheme][slot]; }

// The console with both main windows open and the help window closed.
void startGerman(Console& console) {
  console.withLanguage(germanFile()).withSettings(apptest::vgaSettings(scheme));
  console.machine().writeFile(apptest::layoutName, apptest::windowLayout(true, true));
  console.start();
  ASSERT_FALSE(console.driver().ended()) << console.standardError() << console.standardOutput();
}

// The umlauts are single bytes of the PC character set: a file written in
// another encoding would show two wrong glyphs for each of them.
TEST(GermanConsole, StartsWithGermanTitlesAndStatusLine) {
  Console console;
  startGerman(console);
  EXPECT_TRUE(matchesReference(console.graphics(), console.graphics().visualPage(), "startScreenGerman"));
  const support::PageReader screen = console.screen();
  // "Gebühren": its hot letter G is drawn again in the hot-key colour.
  EXPECT_TRUE(screen.showsText("eb\x81hren", colourOf(ui::slot::menuText)));
  EXPECT_TRUE(screen.showsText("G", colourOf(ui::slot::menuHotKey)));
  EXPECT_TRUE(screen.showsText("Men\x81 anklicken", colourOf(ui::slot::statusText)));
}

// The window menu's open entry has the hot letter O umlaut; typing the small
// letter runs it, which opens the one closed window, the help window.
TEST(GermanConsole, AnUmlautHotLetterRunsItsEntry) {
  Console console;
  startGerman(console);
  console.driver().altKey('F');
  console.driver().key(0x94);
  const int active = ui::activeWindow();
  ASSERT_GE(active, 0);
  EXPECT_STREQ(ui::windowTable()[active].title, "Hilfe");
  EXPECT_EQ(ui::windowTable()[active].open, 1);
}

}  // namespace
}  // namespace langtest
