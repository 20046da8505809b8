/*
 * Checks starting, switching and ending graphics modes, and the pages and colours that each mode
 * offers. The detection and failure tests build a Machine by hand because they look at what
 * initgraph writes back into its arguments; the others let Screen start the mode. Errors are read
 * through graphresult, which clears the stored code, so a test reads it once per expected error.
 * Changes to the visible picture are followed through the generation counter and the backend's
 * count of screen changes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "graphicsTestMachine.h"

using namespace pc;
using graphicsTest::FakeBackend;
using graphicsTest::Screen;

namespace {

const char* adapterName(Adapter adapter) {
  switch (adapter) {
    case Adapter::vga:
      return "vga";
    case Adapter::ega:
      return "ega";
    case Adapter::hercules:
      return "hercules";
    case Adapter::none:
      return "none";
  }
  // Reached only by a value that none of the cases names.
  return "?";
}

TEST(GraphicsMode, DetectionPicksTheAdaptersDriverAndBestMode) {
  struct Case {
    Adapter adapter;
    int driver, mode, width, height, pages, maxColour;
  };
  const Case cases[] = {
      {Adapter::vga, VGA, VGAHI, 640, 480, 1, 15},
      {Adapter::ega, EGA, EGAHI, 640, 350, 2, 15},
      {Adapter::hercules, HERCMONO, HERCMONOHI, 720, 348, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(adapterName(c.adapter));
    FakeBackend backend;
    Machine machine(backend, MachineConfig{c.adapter});
    Graphics& g = machine.graphics();
    // initgraph takes both variables by reference and replaces DETECT with the driver it chose,
    // and the mode with that driver's best one.
    int driver = DETECT, mode = 0;
    g.initgraph(driver, mode);
    EXPECT_EQ(g.graphresult(), grOk);
    EXPECT_TRUE(g.active());
    EXPECT_EQ(driver, c.driver);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(g.getdriver(), c.driver);
    EXPECT_EQ(g.getgraphmode(), c.mode);
    EXPECT_EQ(g.getmaxx(), c.width - 1);
    EXPECT_EQ(g.getmaxy(), c.height - 1);
    EXPECT_EQ(g.pageCount(), c.pages);
    EXPECT_EQ(g.getmaxcolor(), c.maxColour);
    EXPECT_GE(backend.screenChanges, 1);
  }
}

TEST(GraphicsMode, ModesOfEachDriver) {
  struct Case {
    Adapter adapter;
    int driver, mode, width, height, pages;
  };
  // The adapter and the driver need not match: the VGA adapter also runs the EGA driver, with the
  // 350 line mode and its two pages.
  const Case cases[] = {
      {Adapter::vga, VGA, VGALO, 640, 200, 2},
      {Adapter::vga, VGA, VGAMED, 640, 350, 2},
      {Adapter::vga, VGA, VGAHI, 640, 480, 1},
      {Adapter::vga, EGA, EGAHI, 640, 350, 2},
      {Adapter::ega, EGA, EGALO, 640, 200, 2},
      {Adapter::ega, EGA, EGAHI, 640, 350, 2},
      {Adapter::hercules, HERCMONO, HERCMONOHI, 720, 348, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(adapterName(c.adapter)) + " driver " + std::to_string(c.driver) + " mode " +
                 std::to_string(c.mode));
    Screen s(c.adapter, c.driver, c.mode);
    EXPECT_EQ(s.g.graphresult(), grOk);
    EXPECT_EQ(s.g.width(), c.width);
    EXPECT_EQ(s.g.height(), c.height);
    EXPECT_EQ(s.g.pageCount(), c.pages);
  }
}

TEST(GraphicsMode, StartFailures) {
  struct Case {
    Adapter adapter;
    int driver, mode, result;
  };
  // Three kinds of failure: the adapter is missing or cannot run the driver, the driver number is
  // unknown, or the driver lacks the mode. VGA has modes up to 2 and EGA up to 1, so 3 and 2 are
  // the first numbers past the end.
  const Case cases[] = {
      {Adapter::none, DETECT, 0, grNotDetected},       {Adapter::none, VGA, VGAHI, grNotDetected},
      {Adapter::ega, VGA, VGAHI, grNotDetected},       {Adapter::vga, HERCMONO, HERCMONOHI, grNotDetected},
      {Adapter::hercules, EGA, EGAHI, grNotDetected},  {Adapter::vga, 42, 0, grInvalidDriver},
      {Adapter::vga, VGA, 3, grInvalidMode},           {Adapter::ega, EGA, 2, grInvalidMode},
      {Adapter::hercules, HERCMONO, 1, grInvalidMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(adapterName(c.adapter)) + " driver " + std::to_string(c.driver) + " mode " +
                 std::to_string(c.mode));
    FakeBackend backend;
    Machine machine(backend, MachineConfig{c.adapter});
    Graphics& g = machine.graphics();
    int driver = c.driver, mode = c.mode;
    g.initgraph(driver, mode);
    EXPECT_FALSE(g.active());
    // On failure the driver variable carries the error code back to the caller, the same one
    // graphresult then reports.
    EXPECT_EQ(driver, c.result);
    EXPECT_EQ(g.graphresult(), c.result);
    EXPECT_EQ(g.graphresult(), grOk) << "reading the result resets it";
    // Drawing without graphics is harmless.
    g.bar(0, 0, 10, 10);
    g.outtextxy(0, 0, "x");
    EXPECT_EQ(g.getpixel(0, 0), 0);
  }
}

TEST(GraphicsMode, RegistrationFailsOnlyWhenToldTo) {
  Screen s;
  EXPECT_GE(s.g.registerDriver(LinkedDriver::egaVga), 0);
  EXPECT_GE(s.g.registerDriver(LinkedDriver::hercules), 0);
  EXPECT_GE(s.g.registerFont(LinkedFont::small), 0);
  EXPECT_EQ(s.g.graphresult(), grOk);
  s.g.setRegistrationFails(true);
  EXPECT_LT(s.g.registerDriver(LinkedDriver::egaVga), 0);
  // Reading the result here clears it, so the later check can only see an error set by
  // registerFont.
  EXPECT_LT(s.g.graphresult(), 0);
  EXPECT_LT(s.g.registerFont(LinkedFont::small), 0);
  EXPECT_LT(s.g.graphresult(), 0);
}

TEST(GraphicsMode, ErrorMessagesAreDistinct) {
  const int results[] = {
      grOk,        grNoInitGraph, grNotDetected,    grFileNotFound,  grInvalidDriver, grNoLoadMem,
      grNoScanMem, grNoFloodMem,  grFontNotFound,   grNoFontMem,     grInvalidMode,   grError,
      grIOerror,   grInvalidFont, grInvalidFontNum, grInvalidVersion};
  std::set<std::string> texts;
  for (int result : results) texts.insert(Graphics::grapherrormsg(result));
  // The unknown code -99 must get a text of its own, which makes 16 + 1 = 17 different entries in
  // the set.
  texts.insert(Graphics::grapherrormsg(-99));
  EXPECT_EQ(texts.size(), std::size(results) + 1);
}

TEST(GraphicsMode, SetGraphModeResetsStateAndClearsEveryPage) {
  Screen s(Adapter::vga, VGA, VGAMED);
  Graphics& g = s.g;
  // Leaves page 1 active and both pages painted, so a reset that handled just one page, or kept
  // the active page, would be noticed below.
  for (int page = 0; page < 2; ++page) {
    g.setactivepage(page);
    g.setfillstyle(SOLID_FILL, RED);
    g.bar(0, 0, 100, 100);
  }
  g.setviewport(10, 10, 50, 50, false);
  g.setcolor(GREEN);
  g.setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);
  g.setwritemode(XOR_PUT);
  g.settextjustify(CENTER_TEXT, CENTER_TEXT);
  g.moveto(5, 5);

  g.setgraphmode(VGALO);
  EXPECT_EQ(g.graphresult(), grOk);
  EXPECT_EQ(g.getmaxy(), 199);
  EXPECT_EQ(g.activePage(), 0);
  EXPECT_EQ(g.visualPage(), 0);
  for (int page = 0; page < 2; ++page) {
    for (int y = 0; y < g.height(); ++y) {
      for (int x = 0; x < g.width(); ++x) ASSERT_EQ(g.pixelAt(page, x, y), 0) << page << " " << x << "," << y;
    }
  }
  const ViewPort vp = g.getviewsettings();
  EXPECT_EQ(vp.left, 0);
  EXPECT_EQ(vp.top, 0);
  EXPECT_EQ(vp.right, 639);
  EXPECT_EQ(vp.bottom, 199);
  EXPECT_TRUE(vp.clip);
  EXPECT_EQ(g.getcolor(), 15);
  EXPECT_EQ(g.getx(), 0);
  EXPECT_EQ(g.gety(), 0);
  // A solid white fill, a solid copy line and left/top text are in force.
  g.bar(0, 0, 3, 0);
  // The fill colour was RED before the switch, so four WHITE pixels show that it was reset.
  EXPECT_EQ(s.count(0, 0, 3, 0, WHITE), 4);
  g.line(0, 2, 9, 2);
  // The repeated line tells the write modes apart: under XOR_PUT the second pass would erase the
  // first, and a dotted line would leave fewer than 10 pixels.
  g.line(0, 2, 9, 2);
  EXPECT_EQ(s.count(0, 2, 9, 2, WHITE), 10);
}

TEST(GraphicsMode, BadModeChangesNothing) {
  Screen s(Adapter::vga, VGA, VGAMED);
  // The pixel serves as a witness: a mode change clears the pages, so its survival shows that the
  // refused call did not get that far.
  s.g.putpixel(3, 3, RED);
  s.g.setgraphmode(7);
  EXPECT_EQ(s.g.graphresult(), grInvalidMode);
  EXPECT_EQ(s.g.getgraphmode(), VGAMED);
  EXPECT_EQ(s.at(3, 3), RED);
}

TEST(GraphicsMode, CloseGraphEndsGraphics) {
  Screen s;
  // Starting graphics has already reported changes to the backend, so the count is taken here and
  // compared with the one after closegraph.
  const int changes = s.backend.screenChanges;
  s.g.closegraph();
  EXPECT_FALSE(s.g.active());
  EXPECT_GT(s.backend.screenChanges, changes);
  s.g.setgraphmode(VGAHI);
  EXPECT_EQ(s.g.graphresult(), grNoInitGraph);
}

TEST(GraphicsPages, DrawingOnTheHiddenPageLeavesTheVisibleOneAlone) {
  Screen s(Adapter::ega, EGA, EGAHI);
  Graphics& g = s.g;
  // The counter is compared with this value to tell whether the visible page was touched. Page 0
  // stays visible while page 1 is drawn on.
  const auto generation = g.generation();
  g.setactivepage(1);
  g.setfillstyle(SOLID_FILL, BLUE);
  g.bar(0, 0, 639, 349);
  g.line(0, 0, 639, 349);
  g.outtextxy(10, 10, "hidden");
  EXPECT_EQ(g.generation(), generation) << "the visible page did not change";
  // The point (5, 5) avoids the other drawing: at x 5 the diagonal is near y 3, and the text
  // starts at x 10. Only the bar reaches it.
  EXPECT_EQ(g.pixelAt(0, 5, 5), BLACK);
  EXPECT_EQ(g.pixelAt(1, 5, 5), BLUE);
  EXPECT_EQ(g.getpixel(5, 5), BLUE) << "reads come from the active page";

  g.setvisualpage(1);
  EXPECT_GT(g.generation(), generation);
  EXPECT_EQ(g.visualPage(), 1);
  // Page 1 is now the visible one, so the roles are swapped: drawing on page 0 must leave the
  // counter alone and drawing on page 1 must raise it.
  const auto shown = g.generation();
  g.setactivepage(0);
  g.putpixel(1, 1, RED);
  EXPECT_EQ(g.generation(), shown);
  g.setactivepage(1);
  g.putpixel(1, 1, RED);
  EXPECT_GT(g.generation(), shown);
}

TEST(GraphicsPages, PagesTheModeLacksAreIgnored) {
  Screen s(Adapter::vga, VGA, VGAHI);
  s.g.setactivepage(1);
  s.g.setvisualpage(1);
  EXPECT_EQ(s.g.activePage(), 0);
  EXPECT_EQ(s.g.visualPage(), 0);
  // With the request for page 1 ignored, drawing still goes to page 0.
  s.g.putpixel(0, 0, WHITE);
  EXPECT_EQ(s.g.pixelAt(0, 0, 0), WHITE);
  s.g.setactivepage(-1);
  EXPECT_EQ(s.g.activePage(), 0);
}

TEST(GraphicsColours, PaletteAndTwoColourScreens) {
  Screen vga;
  // Colours are 0xRRGGBB. BROWN has its green halved to 0x55, where the regular pattern would give
  // the dark yellow 0xAAAA00.
  EXPECT_EQ(vga.g.rgb(BLACK), 0x000000u);
  EXPECT_EQ(vga.g.rgb(BLUE), 0x0000AAu);
  EXPECT_EQ(vga.g.rgb(BROWN), 0xAA5500u);
  EXPECT_EQ(vga.g.rgb(DARKGRAY), 0x555555u);
  EXPECT_EQ(vga.g.rgb(YELLOW), 0xFFFF55u);
  EXPECT_EQ(vga.g.rgb(WHITE), 0xFFFFFFu);
  // 0x1C is 28, and 28 - 16 = 12, which is 0x0C.
  vga.g.putpixel(0, 0, 0x1C);
  EXPECT_EQ(vga.at(0, 0), 0x0C) << "colour numbers wrap at 16";

  Screen herc(Adapter::hercules, HERCMONO, HERCMONOHI);
  EXPECT_EQ(herc.g.rgb(0), 0x000000u);
  EXPECT_EQ(herc.g.rgb(1), 0xFFFFFFu);
  // A nonzero colour lights the pixel whatever its low bit is. DARKGRAY is 8, so keeping just the
  // lowest bit would wrongly give black.
  for (int colour : {BLUE, LIGHTGRAY, DARKGRAY, WHITE}) {
    herc.g.setfillstyle(SOLID_FILL, colour);
    herc.g.bar(0, 0, 0, 0);
    EXPECT_EQ(herc.at(0, 0), 1) << "colour " << colour;
  }
  herc.g.putpixel(0, 0, BLACK);
  EXPECT_EQ(herc.at(0, 0), 0);
}

}  // namespace
