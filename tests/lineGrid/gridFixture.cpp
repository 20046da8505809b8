/*
 * Prepares the world the grid tests run in and gives them ways to change and measure it. The
 * constructor brings up a machine without mouse, the English texts, the graphics mode and the
 * window tables, then writes a default exchange into the image. A test alters the image, opens a
 * window and calls redraw; the pixel helpers then read the simulated screen through the window
 * index the open functions return.
 */
#include "gridFixture.h"

#include "pc/bgi.h"
#include "text/textTable.h"
#include "ui/windows/windowManager.h"
#include "ui/windows/windowRecord.h"

namespace lineGrid::test {

namespace {

sim::TestMachineConfig withoutMouse() {
  sim::TestMachineConfig config;
  config.mouseInstalled = false;
  return config;
}

int openWindow(const char* title, ui::ClickHandler click, ui::PaintHandler paint, int x, int y, int width,
               int height) {
  ui::WindowSpec spec;
  spec.title = title;
  spec.open = 1;
  spec.x = static_cast<std::int16_t>(x);
  spec.y = static_cast<std::int16_t>(y);
  spec.width = static_cast<std::int16_t>(width);
  spec.height = static_cast<std::int16_t>(height);
  spec.minWidth = 60;
  spec.minHeight = 40;
  spec.onClick = click;
  spec.onPaint = paint;
  const int i = ui::createWindow(spec);
  ui::layoutWindow(i);
  return i;
}

}  // namespace

GridTest::GridTest() : tm(withoutMouse()) {
  uiTest::loadEnglish(texts);
  uiTest::startGraphics(pc::VGAHI, 1);
  EXPECT_EQ(ui::allocWindowTables(), 1);
  setExchange({});
}

// Clears all config::lineCount records, not only the first exchange.lineCount, so a test that
// switches exchanges carries over no settings or counters. It also undoes fillRealisticLines,
// special line included, and so must come before it.
void GridTest::setExchange(const Exchange& exchange) {
  const config::ImageHeader h = image.header();
  h.setExchangeType(static_cast<std::uint8_t>(exchange.exchangeType));
  h.setLineCount(static_cast<std::uint8_t>(exchange.lineCount));
  h.setCardCount(static_cast<std::uint8_t>(exchange.cardCount));
  h.setVariant(static_cast<std::uint8_t>(exchange.variant));
  h.setVersionMajor(static_cast<std::uint8_t>(exchange.versionMajor));
  h.setVersionMinor(static_cast<std::uint8_t>(exchange.versionMinor));
  h.setSpecialLine(0);
  for (int i = 0; i < config::lineCount; ++i) {
    const config::LineRecord r = image.record(i);
    r.setLineClass(0);
    r.setLineKind(0);
    r.setTarget(0);
    r.setSwitchB(0);
    image.setChargeCounter(i, 0);
  }
}

void GridTest::fillRealisticLines(bool special) {
  for (int i = 0; i < config::lineCount; ++i) {
    const config::LineRecord r = image.record(i);
    r.setLineClass(static_cast<std::uint8_t>(i * 3 % 5));
    r.setLineKind(static_cast<std::uint8_t>(i % 9 < 3 ? 0 : i % 6));
    // None, the external number, or another line's number.
    const int pick = i % 4;
    r.setTarget(static_cast<std::uint8_t>(pick == 0 ? 0 : pick == 1 ? 1 : config::lineNumber((i + 5) % 64)));
    r.setSwitchB(static_cast<std::uint8_t>(i % 2));
    image.setChargeCounter(i, static_cast<std::uint16_t>((i * 37) % 7 == 0 ? 1000 + i * 211 : i * 4 % 97));
  }
  if (special) image.header().setSpecialLine(1);
}

int GridTest::openConfigurationWindow(int x, int y, int width, int height) {
  const int i = openWindow(text::text(240), configurationClick, configurationPaint, x, y, width, height);
  grid.configuration.window = i;
  return i;
}

int GridTest::openChargesWindow(int x, int y, int width, int height) {
  const int i = openWindow(text::text(239), chargesClick, chargesPaint, x, y, width, height);
  grid.charges.window = i;
  return i;
}

void GridTest::redraw() { ui::redrawAllWindows(); }

int GridTest::clientPixel(int window, int x, int y) const {
  const ui::WindowRect& c = ui::windowTable()[window].clientArea;
  return tm.pixel(c.left + x, c.top + y);
}

// Difference of the edges, so x = clientWidth still reads the right edge itself.
int GridTest::clientWidth(int window) const {
  const ui::WindowRect& c = ui::windowTable()[window].clientArea;
  return c.right - c.left;
}

int GridTest::clientHeight(int window) const {
  const ui::WindowRect& c = ui::windowTable()[window].clientArea;
  return c.bottom - c.top;
}

// A rectangle whose right is less than its left counts 0, just like a blank one.
int GridTest::inkIn(int window, int left, int top, int right, int bottom) const {
  int ink = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) ink += clientPixel(window, x, y) != pc::WHITE;
  }
  return ink;
}

bool GridTest::colourIn(int window, int left, int top, int right, int bottom, int colour) const {
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (clientPixel(window, x, y) == colour) return true;
    }
  }
  return false;
}

}  // namespace lineGrid::test
