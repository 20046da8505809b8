#pragma once

#include <gtest/gtest.h>

#include <string>

#include "config/exchangeImage.h"
#include "lineGrid/lineGrid.h"
#include "link/link.h"
#include "session/session.h"
#include "sim/testMachine.h"
#include "ui/toolkitRig.h"

namespace lineGrid::test {

// The exchange whose lines the grids show.
struct Exchange {
  int exchangeType = 2;
  int lineCount = 24;
  int cardCount = 4;
  int variant = 1;
  int versionMajor = 2;
  int versionMinor = 10;
};

// A test machine in the 640 x 480 mode with the English texts, the toolkit
// and session state the grids work on, and the grids themselves; windows are
// opened by the test. Colour scheme 1.
class GridTest : public testing::Test, public uiTest::ToolkitRig {
 protected:
  GridTest();

  // Gives the image this exchange's header, every line a telephone of class
  // 0 without target, and every counter 0.
  void setExchange(const Exchange& exchange);
  // Varied settings and counters on every line, as a working exchange has
  // them; the first extension is the special line when `special`.
  void fillRealisticLines(bool special = false);

  // Creates a window with the configuration or the charges handlers, open,
  // at (x, y) of the desktop area and of the given frame size; it is drawn
  // with the next redraw().
  int openConfigurationWindow(int x = 10, int y = 5, int width = 600, int height = 300);
  int openChargesWindow(int x = 10, int y = 5, int width = 600, int height = 300);
  // Every window frame and client, as the desktop redraw does.
  void redraw();

  // A pixel of a window's client area, in client coordinates.
  int clientPixel(int window, int x, int y) const;
  int clientWidth(int window) const;
  int clientHeight(int window) const;
  // The box of a line in the grid of that window kind.
  const LineBox& configurationBox(int lineIndex) const { return grid.configuration.boxes[lineIndex]; }
  const LineBox& chargesBox(int lineIndex) const { return grid.charges.boxes[lineIndex]; }
  // How many pixels of the rectangle (client coordinates, both corners
  // included) are not white.
  int inkIn(int window, int left, int top, int right, int bottom) const;
  // Whether colour `colour` appears in that rectangle.
  bool colourIn(int window, int left, int top, int right, int bottom, int colour) const;

  sim::TestMachine tm;
  config::ExchangeImage image;
  serial::Link link;
  session::Session session{image, link};
  LineGrid grid;
};

}  // namespace lineGrid::test
