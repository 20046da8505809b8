/*
 * Lays out, draws and paints windows on the simulated screen, then compares record fields and
 * single pixels with the expected geometry and scheme colours. Windows are created first;
 * openWindow or layoutWindow then fills in the frame, box and client rectangles, and the pixel
 * checks take their coordinates from that record, so a layout has to come before them. The paint
 * handler reports what it saw through variables shared with its test.
 */
#include "windowTestFixture.h"

namespace ui::windowTest {
namespace {

class WindowFrameTest : public WindowTest {};

// The colours across a frame's left edge at mid height, outside in: the
// frame (focus) line, two title-bar-coloured lines, the window line around
// the client area, the cleared border of the client area.
std::vector<int> leftEdge(const WindowRecord& r) {
  std::vector<int> colours;
  // Mid height keeps the sample clear of the title bar and the corners, where other lines would
  // cross it.
  const int y = (r.clientArea.top + r.clientArea.bottom) / 2;
  // Five columns reach exactly to the client area, which starts at frameLeft + 5. getpixel counts
  // from the viewport's corner, so the whole screen must be the viewport here.
  for (int x = r.frameLeft; x <= r.frameLeft + 4; ++x) colours.push_back(pc::getpixel(x, y));
  return colours;
}

TEST_F(WindowFrameTest, FrameAndFocusColoursFollowTheScheme) {
  for (int scheme = 0; scheme < 4; ++scheme) {
    // Each scheme gets its own manager and tables, so the windows are numbered 0 and 1 again and
    // none is left open from the previous round.
    WindowManager fresh;
    ASSERT_EQ(allocWindowTables(), 1);
    selectColourScheme(scheme);
    fillScreen(pc::BLUE);
    createWindows({{10, 10, 200, 150}, {300, 10, 200, 150}});
    openWindow(0);
    const WindowRecord& r = rec(0);
    const int titleBar = schemeColour(slot::windowTitleBar);
    const int window = schemeColour(slot::window);
    const int line = schemeColour(slot::windowLine);
    std::vector<int> edge = leftEdge(r);
    if (scheme == monochromeScheme) {
      // Every other pixel of the frame is black over the window colour.
      const int y = (r.clientArea.top + r.clientArea.bottom) / 2;
      EXPECT_NE(pixel(r.frameLeft, y), pixel(r.frameLeft, y + 1)) << "scheme 0";
      for (int x = r.frameLeft + 10; x < r.frameLeft + 14; ++x) {
        // Black is 0 and white 15, so two neighbours of the alternating pattern add up to 15
        // whichever comes first.
        EXPECT_EQ(pixel(x, r.frameBottom) + pixel(x + 1, r.frameBottom), pc::WHITE) << "x " << x;
      }
      // The outermost pixel is black or the window colour depending on its row, so it is replaced
      // by -1, which is no colour, and only the other four are compared.
      edge[0] = -1;
      EXPECT_EQ(edge, (std::vector<int>{-1, titleBar, titleBar, line, window}));
    } else {
      EXPECT_EQ(edge, (std::vector<int>{schemeColour(slot::focus), titleBar, titleBar, line, window}))
          << "scheme " << scheme;
    }
    // The title bar's band between the box row and the window line.
    EXPECT_EQ(pixel(r.frameLeft + 3, r.frameTop + 1), titleBar) << "scheme " << scheme;

    // Opening another window takes the focus frame off the first.
    openWindow(1);
    // Only the outermost column changes, to the plain window colour, and in the monochrome scheme
    // too; the four inner columns stay as they were.
    edge = leftEdge(r);
    EXPECT_EQ(edge, (std::vector<int>{window, titleBar, titleBar, line, window})) << "scheme " << scheme;
  }
}

TEST_F(WindowFrameTest, TheTitleIsDrawnPressedWhileDragged) {
  createWindows({{10, 10, 200, 150}});
  openWindow(0);
  WindowRecord& r = windowTable()[0];
  // The top bevel line of the title button: highlight when raised, shadow
  // when pressed.
  const int x = r.closeBox.right + 1 + 4;
  const int y = r.closeBox.top + 1;
  EXPECT_EQ(pixel(x, y), schemeColour(slot::highlight));
  // Setting the field changes nothing on the screen by itself; the bevel turns over when the frame
  // is drawn again.
  r.titlePressed = 1;
  drawWindowFrame(0);
  EXPECT_EQ(pixel(x, y), schemeColour(slot::shadow));
}

TEST_F(WindowFrameTest, LayoutPlacesBoxesAndClientAreaInsideTheFrame) {
  createWindows({{10, 20, 200, 150}});
  layoutWindow(0);
  const WindowRecord& r = rec(0);
  const int top = desktopArea().top;
  EXPECT_EQ(r.frameLeft, 10);
  EXPECT_EQ(r.frameTop, top + 20);
  // Right and bottom are the start plus the size, 10 + 200 = 210, so the frame covers 201 columns.
  // Vertical positions also add the desktop's top.
  EXPECT_EQ(r.frameRight, 210);
  EXPECT_EQ(r.frameBottom, top + 170);
  EXPECT_EQ(r.titleHeight, pc::textheight("X") + 7);
  // The client area lies 5 pixels inside the frame on the left, right and bottom: 10 + 5 = 15 and
  // 210 - 5 = 205. Its top instead clears the title height plus 3.
  EXPECT_EQ(r.clientArea.left, 15);
  EXPECT_EQ(r.clientArea.top, top + 20 + r.titleHeight + 3);
  EXPECT_EQ(r.clientArea.right, 205);
  EXPECT_EQ(r.clientArea.bottom, top + 165);
  EXPECT_EQ(r.closeBox.left, 13);
  EXPECT_EQ(r.closeBox.bottom, top + 36);
  EXPECT_EQ(r.maximizeBox.left, 190);
  EXPECT_EQ(r.maximizeBox.right, 207);
}

TEST_F(WindowFrameTest, AFirstLayoutShrinksAndMovesWindowsIntoTheDesktop) {
  const int dw = desktopArea().right - desktopArea().left;
  const int dh = desktopArea().bottom - desktopArea().top;
  // A size beyond the desktop becomes the desktop's less 5, but one exactly equal to it is kept,
  // as the last case shows. A window that would stick out is moved to leave 2 pixels: width 100 at
  // x 600 goes to dw - 100 - 2.
  const struct {
    Place place;
    int x, y, width, height;
  } cases[] = {
      {{0, 0, 2000, 100}, 0, 0, dw - 5, 100},
      {{0, 0, 100, 2000}, 0, 0, 100, dh - 5},
      {{600, 10, 100, 100}, dw - 102, 10, 100, 100},
      {{10, 400, 100, 100}, 10, dh - 102, 100, 100},
      {{0, 0, dw, dh}, 0, 0, dw, dh},
  };
  for (const auto& c : cases) {
    // A new manager gives each case a window without a known frame, which is the condition for
    // clamping.
    WindowManager fresh;
    ASSERT_EQ(allocWindowTables(), 1);
    createWindows({c.place});
    layoutWindow(0);
    const WindowRecord& r = rec(0);
    EXPECT_EQ(r.x, c.x) << c.place.x << "," << c.place.y << " " << c.place.width << "x" << c.place.height;
    EXPECT_EQ(r.y, c.y) << c.place.x << "," << c.place.y;
    EXPECT_EQ(r.width, c.width) << c.place.width;
    EXPECT_EQ(r.height, c.height) << c.place.height;
    // A frame that is known is not clamped again.
    windowTable()[0].x = 5000;
    // Were the stored x used again, the frame would move to 5000 or be clamped anew; for the
    // second case that would give dw - 102 instead of 0.
    layoutWindow(0);
    EXPECT_EQ(rec(0).frameLeft, c.x);
  }
}

int seenWidth = 0, seenHeight = 0;
pc::ViewPort seenViewport;

// The bar overshoots by 50 pixels on each side so that missing clipping would show. The corner
// pixels come after it, or it would cover them. Centred text is left set on purpose, for the test
// to see whether paintClient puts the settings back.
void paintCorners(int, int width, int height, int) {
  seenWidth = width;
  seenHeight = height;
  pc::getviewsettings(&seenViewport);
  pc::setfillstyle(pc::SOLID_FILL, pc::RED);
  pc::bar(-50, -50, width + 50, height + 50);
  pc::putpixel(0, 0, pc::GREEN);
  // Width and height are the last coordinates, not pixel counts: a client area from 35 to 225
  // gives width 190, and x 190 is its last column.
  pc::putpixel(width, height, pc::MAGENTA);
  pc::settextjustify(pc::CENTER_TEXT, pc::CENTER_TEXT);
}

TEST_F(WindowFrameTest, PaintHandlersWorkInClientCoordinatesAndAreClipped) {
  WindowSpec spec = specAt({30, 30, 200, 150});
  spec.onPaint = paintCorners;
  spec.open = 1;
  createWindow(spec);
  layoutWindow(0);
  const WindowRect c = rec(0).clientArea;
  // Clearing has to precede painting: it lays down the window colour that the checks just outside
  // the client area expect, and would wipe the handler's drawing if it came later.
  clearClientArea(0);
  paintClient(0, 1);
  EXPECT_EQ(seenWidth, c.right - c.left);
  EXPECT_EQ(seenHeight, c.bottom - c.top);
  EXPECT_EQ(seenViewport.left, c.left);
  EXPECT_TRUE(seenViewport.clip);
  EXPECT_EQ(pixel(c.left, c.top), pc::GREEN);
  EXPECT_EQ(pixel(c.right, c.bottom), pc::MAGENTA);
  EXPECT_EQ(pixel(c.left + 1, c.top), pc::RED);
  const int window = schemeColour(slot::window);
  EXPECT_EQ(pixel(c.left - 1, c.top), window);
  EXPECT_EQ(pixel(c.right + 1, c.bottom + 1), window);
  // Afterwards the whole screen is the viewport and the text settings are
  // the program's again.
  pc::ViewPort after;
  pc::getviewsettings(&after);
  EXPECT_EQ(after.left, 0);
  EXPECT_EQ(after.right, pc::getmaxx());
  EXPECT_EQ(after.bottom, pc::getmaxy());
  pc::setfillstyle(pc::SOLID_FILL, pc::BLACK);
  pc::bar(0, 0, 40, 20);
  pc::setcolor(pc::WHITE);
  pc::outtextxy(0, 10, "X");
  int inkAbove = 0, inkBelow = 0;
  for (int y = 0; y <= 20; ++y) {
    // Row 10, where the text is anchored, counts as above. Centred text would straddle that row
    // and leave ink in both counts.
    for (int x = 0; x <= 10; ++x) (y <= 10 ? inkAbove : inkBelow) += pixel(x, y) == pc::WHITE;
  }
  EXPECT_GT(inkAbove, 0);
  EXPECT_EQ(inkBelow, 0) << "text is placed by its bottom again, not centred";
}

}  // namespace
}  // namespace ui::windowTest
