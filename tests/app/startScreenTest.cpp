#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/consoleFixture.h"
#include "pc/graphics.h"
#include "support/screenCompare.h"
#include "ui/display/colourSchemes.h"

namespace apptest {
namespace {

// Starts the console with its windows open, in colour scheme `scheme`.
void startWithWindows(Console& console, const settings::SettingsFile& file) {
  console.withLanguage().withSettings(file);
  console.machine().writeFile(layoutName, windowLayout(true, true));
  console.start();
  ASSERT_FALSE(console.driver().ended()) << console.standardError() << console.standardOutput();
}

settings::SettingsFile herculesSettings() {
  settings::SettingsFile file = vgaSettings(0);
  file.screenMaxX = 719;
  file.screenMaxY = 347;
  file.graphicsMode = pc::HERCMONOHI;
  return file;
}

TEST(StartScreen, MatchesTheReferences) {
  {
    Console console;
    startWithWindows(console, vgaSettings(1));
    EXPECT_TRUE(matchesReference(console.graphics(), console.graphics().visualPage(), "startScreenVga"));
  }
  {
    sim::TestMachineConfig hercules;
    hercules.adapter = pc::Adapter::hercules;
    Console console(hercules);
    startWithWindows(console, herculesSettings());
    EXPECT_TRUE(matchesReference(console.graphics(), console.graphics().visualPage(), "startScreenHercules"));
  }
}

// Where the parts of the desktop lie on the 640 x 350 screen, with the
// default font's line height of 8.
constexpr int lineHeight = 8;
constexpr int maxX = 639, maxY = 349;
// The configuration window does not fit at (400, 400) and is moved into the
// desktop area: its frame's left edge lies at x = 639 - 600 - 2.
constexpr int chargesFrameLeft = 5;
constexpr int configurationFrameLeft = 37;
constexpr int middleY = 200;

struct Pixel {
  const char* what;
  int x, y;
  int slot;  // a colour slot of the scheme, or -1 when `colour` counts
  int colour;
};

TEST(StartScreen, EachPartInItsSchemeColours) {
  const char* title = "Telephone Exchange Console";  // TEXT 236
  const int titleLeft = (maxX - 8 * static_cast<int>(std::strlen(title))) / 2;
  const std::vector<Pixel> pixels = {
      {"title bar pattern, set bit", 10, 2, ui::slot::titlePattern, 0},
      {"title bar pattern, clear bit", 11, 2, -1, pc::BLACK},
      {"title bar pattern, next row", 11, 3, ui::slot::titlePattern, 0},
      {"title band left of the title", titleLeft - 4, 2, ui::slot::titleBand, 0},
      {"title bar frame, top edge", 40, 0, -1, pc::WHITE},
      {"title bar line in the title colour", 40, lineHeight + 4, ui::slot::titleText, 0},
      {"title bar lower edge in the band colour", 40, lineHeight + 5, ui::slot::titleBand, 0},
      {"menu bar between its titles", 300, lineHeight + 8, ui::slot::menuBackground, 0},
      {"desktop left of the windows", 2, middleY, ui::slot::desktop, 0},
      {"call-charge window frame, not active", chargesFrameLeft, middleY, ui::slot::window, 0},
      {"configuration window focus frame", configurationFrameLeft, middleY, ui::slot::focus, 0},
      {"line above the status line", 40, maxY - lineHeight - 3, -1, pc::WHITE},
      {"status line background", maxX - 2, maxY - 1, ui::slot::statusBackground, 0},
  };
  for (int scheme = 1; scheme <= 3; ++scheme) {
    SCOPED_TRACE("colour scheme " + std::to_string(scheme));
    Console console;
    startWithWindows(console, vgaSettings(scheme));
    const support::PageReader screen = console.screen();
    for (const Pixel& p : pixels) {
      const int expected = p.slot >= 0 ? ui::colourSchemes[scheme][p.slot] : p.colour;
      EXPECT_EQ(screen.at(p.x, p.y), expected) << p.what << " at (" << p.x << ", " << p.y << ")";
    }
    // The status text in its colour, placed by its baseline's bottom at the
    // screen's last row, one character in.
    EXPECT_TRUE(screen.showsText("Click a menu", ui::colourSchemes[scheme][ui::slot::statusText]));
    // The first menu title in the menu text colour; its hot letter F is
    // drawn again in the hot-key colour.
    EXPECT_TRUE(screen.showsText("ile", ui::colourSchemes[scheme][ui::slot::menuText]));
    EXPECT_TRUE(screen.showsText("F", ui::colourSchemes[scheme][ui::slot::menuHotKey]));
  }
}

}  // namespace
}  // namespace apptest
