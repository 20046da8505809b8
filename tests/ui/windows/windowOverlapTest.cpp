/*
 * Checks what reaches the screen when windows overlap, by reading pixels, whole pages and the log
 * of paint handler calls from a simulated graphics machine. Windows are created closed, then
 * opened, activated, maximized or refreshed, and the colour of a pixel inside both client areas
 * tells which window lies on top. The paint log and the redraw counter are shared globals, so they
 * are cleared before the step under test. Where nothing may be drawn, the drawing generation must
 * be the same before and after.
 */
#include <functional>
#include <vector>

#include "support/screenCompare.h"
#include "windowTestFixture.h"

namespace ui::windowTest {
namespace {

class WindowOverlapTest : public WindowTest {};

bool insideFrame(const WindowRecord& r, int x, int y) {
  return x >= r.frameLeft && x <= r.frameRight && y >= r.frameTop && y <= r.frameBottom;
}

// The middle of the part two client areas share.
struct Point {
  int x, y;
};
// The shared part runs from the larger left to the smaller right edge, and likewise downwards:
// areas spanning 10 to 100 and 60 to 200 share 60 to 100, so x is 80. Without a shared part the
// expectations fail, but a meaningless point is still returned.
Point sharedClientPoint(const WindowRecord& a, const WindowRecord& b) {
  const int left = std::max(a.clientArea.left, b.clientArea.left);
  const int right = std::min(a.clientArea.right, b.clientArea.right);
  const int top = std::max(a.clientArea.top, b.clientArea.top);
  const int bottom = std::min(a.clientArea.bottom, b.clientArea.bottom);
  EXPECT_LE(left, right);
  EXPECT_LE(top, bottom);
  return {(left + right) / 2, (top + bottom) / 2};
}
Point clientCentre(const WindowRecord& r) {
  return {(r.clientArea.left + r.clientArea.right) / 2, (r.clientArea.top + r.clientArea.bottom) / 2};
}

TEST_F(WindowOverlapTest, TheDesktopIsPaintedOnlyOutsideOpenWindows) {
  // A cross, a window inside a window above it, one at the right edge, and a
  // closed one whose place must be painted.
  const std::vector<Place> places = {{50, 100, 400, 60},   {200, 40, 80, 250},  {300, 220, 100, 60},
                                     {290, 200, 200, 150}, {520, 20, 110, 100}, {100, 300, 100, 100}};
  for (int scheme : {1, 0}) {
    WindowManager fresh;
    ASSERT_EQ(allocWindowTables(), 1);
    selectColourScheme(scheme);
    createWindows(places);
    for (int i = 0; i < 5; ++i) openWindow(i);
    // The fill wipes the windows' pixels while the manager still holds them as open. Whatever
    // drawDesktopBackground leaves out stays blue, which must differ from the desktop colour for
    // the test to tell them apart.
    fillScreen(pc::BLUE);
    drawDesktopBackground();

    const DesktopArea d = desktopArea();
    int wrong = 0;
    for (int y = 0; y <= pc::getmaxy(); ++y) {
      for (int x = 0; x <= pc::getmaxx(); ++x) {
        bool underWindow = false;
        for (int i = 0; i < 5; ++i) underWindow = underWindow || insideFrame(rec(i), x, y);
        const int p = pixel(x, y);
        const bool painted =
            scheme == 0 ? (p == pc::BLACK || p == pc::WHITE) : p == schemeColour(slot::desktop);
        const bool expectPainted = !underWindow && y >= d.top && y <= d.bottom;
        // The counter goes up for a mismatch alone, and the first five get a message; a fault all
        // over the 307200 pixels would otherwise flood the output.
        if (painted != expectPainted && wrong++ < 5) {
          ADD_FAILURE() << "scheme " << scheme << " pixel " << x << "," << y << " is " << p;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "scheme " << scheme;
    if (scheme == 0) {
      // The checkerboard: alternate pixels, shifted by one on every other line.
      for (int y = d.top; y < d.top + 4; ++y) {
        EXPECT_EQ(pixel(0, y), y % 2 == 0 ? pc::BLACK : pc::WHITE) << "line " << y;
        EXPECT_EQ(pixel(1, y), y % 2 == 0 ? pc::WHITE : pc::BLACK) << "line " << y;
      }
    }
  }
}

TEST_F(WindowOverlapTest, RefreshingDrawsTheWindowsAboveAnOverlappedWindow) {
  const struct {
    const char* name;
    Place lower, upper;
    int refreshed;
    bool overlaps;
    // The expected log: "01 11" means both windows painted fully, bottom first, "00" the lower one
    // painted for a change only, and an empty string no handler call.
    const char* paints;
  } cases[] = {
      {"corner, lower refreshed", {50, 50, 200, 150}, {150, 100, 200, 150}, 0, true, "01 11"},
      {"corner, upper refreshed", {50, 50, 200, 150}, {150, 100, 200, 150}, 1, true, "11"},
      // Frames that cross without a corner inside each other do not count.
      {"cross, lower refreshed", {50, 100, 400, 60}, {200, 40, 80, 250}, 0, false, "00"},
      // A window inside a window above it is not drawn at all.
      {"inside, lower refreshed", {300, 220, 100, 60}, {290, 200, 200, 150}, 0, true, ""},
      {"apart, lower refreshed", {10, 10, 100, 60}, {300, 200, 100, 60}, 0, false, "00"},
  };
  for (const auto& c : cases) {
    WindowManager fresh;
    ASSERT_EQ(allocWindowTables(), 1);
    createWindows({c.lower, c.upper});
    openWindow(0);
    openWindow(1);
    EXPECT_EQ(overlapsOtherWindow(0), c.overlaps ? 1 : 0) << c.name;
    paintLog().clear();
    const std::uint64_t before = generation();
    EXPECT_EQ(refreshWindow(c.refreshed), 1) << c.name;
    EXPECT_EQ(paintLog(), c.paints) << c.name;
    // An empty log alone would not rule out a redrawn frame or title, so the generation must stand
    // still too.
    if (c.paints[0] == '\0') {
      EXPECT_EQ(generation(), before) << c.name;
    }
    // The windows that lie apart have no shared point, and sharedClientPoint would fail its own
    // expectations for them.
    if (c.overlaps) {
      const Point p = sharedClientPoint(rec(0), rec(1));
      EXPECT_EQ(pixel(p.x, p.y), paintColour(1)) << c.name << ": the upper window stays on top";
    }
  }
}

TEST_F(WindowOverlapTest, ActivatingALowerWindowBringsItOverTheOthers) {
  createWindows({{50, 50, 200, 150}, {150, 100, 200, 150}});
  openWindow(0);
  openWindow(1);
  const Point shared = sharedClientPoint(rec(0), rec(1));
  EXPECT_EQ(pixel(shared.x, shared.y), paintColour(1));
  paintLog().clear();
  EXPECT_EQ(activateWindow(0), 1);
  // Window 0 alone is painted, fully; window 1 loses the focus frame without a call to its paint
  // handler.
  EXPECT_EQ(paintLog(), "01");
  EXPECT_EQ(pixel(shared.x, shared.y), paintColour(0));
  EXPECT_EQ(activeWindow(), 0);
  // The focus frame moved: window 1's frame, where it shows, is plain again.
  EXPECT_EQ(pixel(rec(1).frameRight, rec(1).frameBottom), schemeColour(slot::window));
  EXPECT_EQ(pixel(rec(0).frameLeft, rec(0).frameTop), schemeColour(slot::focus));
}

TEST_F(WindowOverlapTest, MaximizeCoversTheDesktopAndRestoreBringsTheRectangleBack) {
  createWindows({{50, 50, 200, 150}, {300, 100, 200, 150}});
  openWindow(0);
  openWindow(1);
  // A copy, since rec returns a reference into the live table and toggleMaximize changes that
  // record.
  const WindowRecord before = rec(0);

  ASSERT_EQ(toggleMaximize(0), 1);
  const DesktopArea d = desktopArea();
  EXPECT_EQ(rec(0).maximized, 1);
  EXPECT_EQ(rec(0).frameLeft, d.left);
  EXPECT_EQ(rec(0).frameTop, d.top);
  EXPECT_EQ(rec(0).frameRight, d.right);
  EXPECT_EQ(rec(0).frameBottom, d.bottom);
  EXPECT_EQ(activeWindow(), 0);
  const Point other = clientCentre(rec(1));
  EXPECT_EQ(pixel(other.x, other.y), paintColour(0));

  paintLog().clear();
  ASSERT_EQ(toggleMaximize(0), 1);
  const WindowRecord& after = rec(0);
  EXPECT_EQ(after.maximized, 0);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
  EXPECT_EQ(after.frameLeft, before.frameLeft);
  EXPECT_EQ(after.frameTop, before.frameTop);
  EXPECT_EQ(after.frameRight, before.frameRight);
  EXPECT_EQ(after.frameBottom, before.frameBottom);
  EXPECT_EQ(after.clientArea.bottom, before.clientArea.bottom);
  // Maximizing put window 0 on top, which leaves window 1 at the bottom and first in the log.
  EXPECT_EQ(paintLog(), "11 01") << "every window repainted, bottom first";
  EXPECT_EQ(pixel(other.x, other.y), paintColour(1));
  // This corner of the desktop lies outside both restored windows, so the desktop itself must have
  // been redrawn.
  EXPECT_EQ(pixel(d.right - 5, d.bottom - 5), schemeColour(slot::desktop));
  EXPECT_EQ(activeWindow(), 0);
}

bool ownerDirty = false;
void paintAndClean(int window, int width, int height, int full) {
  ownerDirty = false;
  paintWithColour(window, width, height, full);
}

TEST_F(WindowOverlapTest, RefreshDrawsNothingWhilePopupMenuOrWindowInteractionIsUp) {
  const struct {
    const char* name;
    std::function<void(bool)> hold;
  } guards[] = {
      {"window interaction", [](bool on) { setWindowBusy(on); }},
      {"pop-up area",
       [this](bool on) {
         store.popupOpen = on;
         store.popupDepth = on ? 1 : 0;
       }},
      {"menu", [this](bool on) { windows.menuActiveHook = on ? +[] { return true; } : nullptr; }},
  };
  WindowSpec spec = specAt({50, 50, 200, 150});
  spec.onPaint = paintAndClean;
  createWindow(spec);
  openWindow(0);
  for (const auto& g : guards) {
    // Set again in each round, because the successful refresh at the end of the round before
    // cleared it.
    ownerDirty = true;
    paintLog().clear();
    g.hold(true);
    const std::uint64_t before = generation();
    EXPECT_EQ(refreshWindow(0), 0) << g.name;
    EXPECT_EQ(generation(), before) << g.name;
    EXPECT_TRUE(ownerDirty) << g.name << ": the owner's change waits for the next drawing";
    g.hold(false);
    EXPECT_EQ(refreshWindow(0), 1) << g.name;
    // The log still covers the refused call, so a single "00" shows that neither the refusal nor
    // lifting the guard painted anything.
    EXPECT_EQ(paintLog(), "00") << g.name;
    EXPECT_FALSE(ownerDirty) << g.name;
  }
}

int fullRedraws = 0;
void countFullRedraw() { ++fullRedraws; }

// The hook counts and draws nothing, so an unchanged generation and an empty log show that an
// operation left all drawing to the full redraw. The operations run in sequence on the same two
// windows: refresh 0 needs window 0 open, and restore 1 needs the maximize before it.
TEST_F(WindowOverlapTest, WithPageFlippingChangesGoThroughTheFullRedraw) {
  createWindows({{50, 50, 200, 150}, {150, 100, 200, 150}});
  setPageFlipping(true);
  windows.fullRedrawHook = countFullRedraw;
  const struct {
    const char* name;
    std::function<int()> op;
    bool drawsItself;  // the focus frame comes off before activation
  } ops[] = {
      {"open 0", [] { return openWindow(0); }, false},
      {"open 1", [] { return openWindow(1); }, false},
      {"activate 0", [] { return activateWindow(0); }, true},
      {"maximize 1", [] { return toggleMaximize(1); }, false},
      {"restore 1", [] { return toggleMaximize(1); }, false},
      {"refresh 0", [] { return refreshWindow(0); }, false},
      {"close 1", [] { return closeWindow(1); }, false},
  };
  for (const auto& o : ops) {
    fullRedraws = 0;
    paintLog().clear();
    const std::uint64_t before = generation();
    EXPECT_EQ(o.op(), 1) << o.name;
    EXPECT_EQ(fullRedraws, 1) << o.name;
    EXPECT_EQ(paintLog(), "") << o.name;
    if (!o.drawsItself) {
      EXPECT_EQ(generation(), before) << o.name;
    }
  }
}

// The cross pointer is XOR-drawn, so every drawing must hide it exactly once
// before and show it once after; an unpaired call leaves a cross (or a hole)
// behind. The pointer sits on window 0's left edge, half over the desktop,
// so that no single drawing covers all of it.
class WindowPointerTest : public WindowTest {
 protected:
  WindowPointerTest() : WindowTest(true) {}

  using Page = std::vector<std::uint8_t>;

  Page page() {
    const pc::Graphics& g = tm.machine().graphics();
    // Page 0 is copied at one byte per pixel, 307200 bytes at 640 x 480. The two pointers in the
    // braces select the range constructor, not a list of two values.
    return {g.page(0), g.page(0) + g.width() * g.height()};
  }

  // The screen after each operation, with the pointer taken off.
  std::vector<Page> drawScene() {
    WindowManager fresh;
    EXPECT_EQ(allocWindowTables(), 1);
    fillScreen(pc::BLUE);
    const bool pointer = input.mouse.present;
    // Shown after the fill: if the fill painted over the cross, the next XOR would draw it instead
    // of erasing it.
    if (pointer) showMouseCursor();
    createWindows({{200, 150, 200, 150}, {250, 120, 200, 150}, {150, 180, 260, 120}});
    const std::function<void()> ops[] = {
        [] { openWindow(0); },     [] { openWindow(1); },     [] { openWindow(2); },
        [] { activateWindow(0); }, [] { toggleMaximize(1); }, [] { refreshWindow(1); },
        [] { toggleMaximize(1); }, [] { refreshWindow(2); },  [] { refreshWindow(0); },
        [] { closeWindow(0); },    [] { openWindow(0); },
    };
    std::vector<Page> pages;
    for (const auto& op : ops) {
      op();
      // Takes the cross off for the copy alone. If an operation hid it once too often or too
      // rarely, this call would start from the wrong state and the page would differ from the run
      // without a pointer.
      if (pointer) hideMouseCursor();
      pages.push_back(page());
      if (pointer) showMouseCursor();
    }
    return pages;
  }
};

TEST_F(WindowPointerTest, EveryDrawingHidesAndShowsThePointerInPairs) {
  // This run must come before initMouse, while mouse.present is still unset, so that drawScene
  // leaves the pointer out.
  const std::vector<Page> withoutPointer = drawScene();
  initMouse();
  ASSERT_TRUE(input.mouse.present);
  input.mouse.x = 200;
  input.mouse.y = static_cast<std::uint16_t>(desktopArea().top + 150 + 60);
  const std::vector<Page> withPointer = drawScene();
  ASSERT_EQ(withPointer.size(), withoutPointer.size());
  for (std::size_t k = 0; k < withPointer.size(); ++k) {
    // k is the index in ops, so 3 stands for activating window 0. Comparing inside EXPECT_TRUE
    // keeps page contents out of the failure message.
    EXPECT_TRUE(withPointer[k] == withoutPointer[k]) << "after operation " << k;
  }
}

TEST_F(WindowOverlapTest, OverlappingWindowsLookRight) {
  const struct {
    int scheme;
    const char* reference;
  } cases[] = {{1, "windowsOverlapping"}, {0, "windowsOverlappingMonochrome"}};
  for (const auto& c : cases) {
    WindowManager fresh;
    ASSERT_EQ(allocWindowTables(), 1);
    selectColourScheme(c.scheme);
    fillScreen(pc::BLACK);
    createWindows({{20, 20, 300, 200}, {200, 120, 260, 180}, {380, 40, 200, 120}});
    windowTable()[0].title = "First";
    windowTable()[1].title = "Second";
    windowTable()[2].title = "Third";
    openWindow(0);
    openWindow(1);
    openWindow(2);
    // The second window overlaps both others, and activating it gives the order 0 2 1. The
    // complete redraw then has to reproduce that order.
    activateWindow(1);
    redrawAllWindows();
    EXPECT_TRUE(matchesReference(tm.machine().graphics(), 0, c.reference));
  }
}

}  // namespace
}  // namespace ui::windowTest
