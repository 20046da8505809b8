#include <gtest/gtest.h>

#include <string>

#include "console/consoleFixture.h"
#include "lineGrid/lineGrid.h"
#include "pc/graphics.h"
#include "settings/textField.h"
#include "support/exchangeLine.h"
#include "ui/windows/popupArea.h"
#include "ui/windows/windowManager.h"

namespace apptest {
namespace {

constexpr std::uint8_t enter = 13;
// The exchange with 24 extensions and four trunk cards.
constexpr int largestModel = 8;

exchange::ExchangeOptions largestExchange() {
  exchange::ExchangeOptions options;
  options.model = largestModel;
  return options;
}

// The console with both line grid windows open (the configuration window on
// top), fetching from a simulated exchange of the largest model on COM1.
class GridConsole : public testing::Test {
 protected:
  GridConsole() {
    // With a password the console starts logged out.
    settings::SettingsFile stored = vgaSettings();
    stored.accessPassword = settings::packText("SECRET");
    console.withLanguage().withSettings(stored);
    console.machine().writeFile(layoutName, windowLayout(true, true));
  }

  // Starts the console and lets the fetch run to its end, the information
  // box answered.
  void startAndFetch() {
    sim::Driver& user = console.keepStartupFetch().start();
    ASSERT_FALSE(user.ended()) << console.standardError() << console.standardOutput();
    const session::Session& session = console.program().session;
    user.runUntil([&] { return !session.statusShown && ui::popupOpen(); }, "the exchange information box");
    user.key(enter);
    user.runUntil([&] { return !ui::popupOpen() && !session.statusShown; }, "the end of the fetch");
    user.advanceTicks(2);
  }

  const ui::WindowRect& client(int window) { return ui::windowTable()[window].clientArea; }
  int configurationWindow() { return console.program().lineGrid.configuration.window; }
  int chargesWindow() { return console.program().lineGrid.charges.window; }
  const lineGrid::LineBox& box(const lineGrid::GridLayout& grid, int lineIndex) {
    return grid.boxes[lineIndex];
  }
  // A press and release at (x, y) of the screen, at a person's pace.
  void press(int x, int y) {
    sim::Driver& user = console.driver();
    user.mouseMove(x, y);
    user.advanceMs(50);
    user.mouseDown();
    user.advanceMs(50);
    user.mouseUp();
    user.advanceTicks(3);
  }
  // A press on the middle of a line's box.
  void pressBox(int window, const lineGrid::GridLayout& grid, int lineIndex) {
    const lineGrid::LineBox& b = box(grid, lineIndex);
    press(client(window).left + (b.left + b.right) / 2, client(window).top + (b.top + b.bottom) / 2);
  }

  Console console;
  support::ExchangeLine line{console.machine(), 1, largestExchange()};
};

TEST_F(GridConsole, AFetchedExchangeFillsTheGrid) {
  startAndFetch();
  const lineGrid::GridLayout& grid = console.program().lineGrid.configuration;
  const ui::WindowRect& area = client(configurationWindow());
  EXPECT_EQ(ui::activeWindow(), configurationWindow());
  for (int i = 0; i < lineGrid::boxCount; ++i) {
    const lineGrid::LineBox& b = box(grid, i);
    EXPECT_EQ(console.machine().pixel(area.left + b.left, area.top + b.top + 10), pc::BLACK) << "box " << i;
  }
  EXPECT_FALSE(console.program().lineGrid.configuration.redraw);
}

// Clicks reach the grid through the window manager: a box of the
// configuration window asks for the line's dialog, which before the login is
// a message; a press beside the boxes asks for nothing.
TEST_F(GridConsole, ClicksOnBoxesBringTheLinesDialogOrCharge) {
  startAndFetch();
  sim::Driver& user = console.driver();
  const lineGrid::GridLayout& configuration = console.program().lineGrid.configuration;
  const ui::WindowRect& area = client(configurationWindow());
  press(area.left + box(configuration, 0).right + 3, area.top + 20);
  EXPECT_FALSE(ui::popupOpen()) << "between two boxes";

  pressBox(configurationWindow(), configuration, 30);
  EXPECT_TRUE(ui::popupOpen()) << "the line dialog's answer";
  user.key(enter);
  user.advanceTicks(2);
  ASSERT_FALSE(ui::popupOpen());

  // The charges window comes to the front with a press on its visible left
  // strip, then a box shows its line's charge.
  press(client(chargesWindow()).left + 2, area.top + 100);
  ASSERT_EQ(ui::activeWindow(), chargesWindow());
  EXPECT_FALSE(ui::popupOpen());
  pressBox(chargesWindow(), console.program().lineGrid.charges, 40);
  EXPECT_TRUE(ui::popupOpen()) << "the line's charge";
  user.key(enter);
}

}  // namespace
}  // namespace apptest
