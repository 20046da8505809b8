#include <gtest/gtest.h>

#include "hostWindow/screenGeometry.h"

namespace host {
namespace {

TEST(ScreenGeometryTest, TheDisplayIsTheLargestCentred4To3Rectangle) {
  struct Case {
    int w, h;
    ScreenRect expected;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},    {1280, 960, {0, 0, 1280, 960}},
      {1000, 480, {180, 0, 640, 480}},  // wide: bars left and right
      {640, 700, {0, 110, 640, 480}},   // tall: bars above and below
      {801, 600, {0, 0, 800, 600}},    {0, 480, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const ScreenRect r = displayRect(c.w, c.h);
    EXPECT_EQ(r, c.expected) << c.w << "x" << c.h << " gave " << r.x << "," << r.y << " " << r.w << "x"
                             << r.h;
  }
}

// Integer scaling takes the largest whole factors that keep near 4:3, and
// falls back to the smooth 4:3 rectangle when none fit.
TEST(ScreenGeometryTest, IntegerScalingTakesTheLargestWholeFactorsNear4To3) {
  struct Case {
    int w, h, pageW, pageH;
    ScreenRect expected;
  };
  const Case cases[] = {
      {640, 480, 640, 480, {0, 0, 640, 480}},         // exactly one
      {1279, 959, 640, 480, {319, 239, 640, 480}},    // just short of two
      {1920, 1080, 640, 480, {320, 60, 1280, 960}},   // a full-HD desktop: two, not 2.25
      {2560, 1600, 640, 480, {320, 80, 1920, 1440}},  // four would be too tall
      {1920, 1080, 640, 350, {320, 15, 1280, 1050}},  // 2 x 3: within a tenth of 4:3
      {2048, 1536, 640, 350, {64, 68, 1920, 1400}},   // 3 x 4
      {1440, 1050, 720, 348, {0, 3, 1440, 1044}},     // Hercules, 2 x 3
      {1024, 768, 640, 350, {0, 0, 1024, 768}},       // 1 x 1 or 1 x 2 stray too far: smooth
      {300, 200, 640, 480, {17, 0, 266, 200}},        // smaller than the page: smooth
  };
  for (const auto& c : cases) {
    const ScreenRect r = pageRect(ScaleMode::integer, c.w, c.h, c.pageW, c.pageH);
    EXPECT_EQ(r, c.expected) << c.pageW << "x" << c.pageH << " in " << c.w << "x" << c.h << " gave " << r.x
                             << "," << r.y << " " << r.w << "x" << r.h;
  }
  EXPECT_EQ(pageRect(ScaleMode::smooth, 1920, 1080, 640, 480), displayRect(1920, 1080));
  EXPECT_EQ(scaleModeNamed("smooth"), ScaleMode::smooth);
  for (const char* name : {"integer", "", "Smooth", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(scaleModeNamed(name), ScaleMode::integer) << (name ? name : "unset");
  }
}

TEST(ScreenGeometryTest, PrescaleReachesTheTargetInWholeSteps) {
  EXPECT_EQ(prescaleFactor(480, 350, 8), 2);
  EXPECT_EQ(prescaleFactor(640, 640, 8), 1);
  EXPECT_EQ(prescaleFactor(641, 640, 8), 2);
  EXPECT_EQ(prescaleFactor(300, 640, 8), 1);   // never below one
  EXPECT_EQ(prescaleFactor(4000, 200, 8), 8);  // never above the limit
}

TEST(ScreenGeometryTest, ScaleSamplesMixOnlyWherePagePixelsMeet) {
  // Whole enlargements copy pixels: nothing is mixed.
  EXPECT_EQ(scaleSamples(3, 1, 3), (std::vector<ScaleSample>{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}));
  EXPECT_EQ(scaleSamples(3, 2, 6),
            (std::vector<ScaleSample>{{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 2, 0}, {2, 2, 0}}));
  // 2 pixels enlarged to 4, then stretched to 3: the middle pixel sits on
  // the seam, half of each.
  EXPECT_EQ(scaleSamples(2, 2, 3), (std::vector<ScaleSample>{{0, 0, 0}, {0, 1, 128}, {1, 1, 0}}));

  struct Case {
    int page, factor, length;
  };
  const Case cases[] = {{350, 2, 480}, {350, 3, 960}, {640, 1, 480}, {640, 2, 1000}, {480, 2, 750}};
  for (const auto& c : cases) {
    const auto samples = scaleSamples(c.page, c.factor, c.length);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(c.length));
    EXPECT_EQ(samples.front().first, 0);
    EXPECT_EQ(samples.back().second, c.page - 1);
    int mixed = 0, previous = 0;
    for (const ScaleSample& s : samples) {
      EXPECT_TRUE(s.second == s.first || s.second == s.first + 1) << c.page << "->" << c.length;
      EXPECT_GE(s.first, previous) << c.page << "->" << c.length << ": samples run in order";
      EXPECT_TRUE(s.weight >= 0 && s.weight < 256);
      if (s.first == s.second) {
        EXPECT_EQ(s.weight, 0);
      }
      mixed += s.weight != 0;
      previous = s.first;
    }
    // Enlarging keeps it crisp: at most one mixed pixel per seam.
    if (c.length >= c.page) {
      EXPECT_LT(mixed, c.page) << c.page << "->" << c.length;
    }
  }
}

TEST(ScreenGeometryTest, OutputPositionsMapToPagePixels) {
  // A 640x350 page shown in the 4:3 display of a 1000x480 window.
  const ScreenRect display{180, 0, 640, 480};
  struct Case {
    int x, y;
    PagePoint expected;
  };
  const Case cases[] = {
      {180, 0, {0, 0}},     {819, 479, {639, 349}}, {500, 240, {320, 175}},
      {181, 1, {1, 0}},     {181, 2, {1, 1}},        // a page row is 480/350 output rows high
      {0, -5, {0, 0}},      {999, 600, {639, 349}},  // outside the display: the nearest edge
      {179, 240, {0, 175}},
  };
  for (const auto& c : cases) {
    const PagePoint p = outputToPage(display, 640, 350, c.x, c.y);
    EXPECT_EQ(p, c.expected) << "(" << c.x << "," << c.y << ") gave (" << p.x << "," << p.y << ")";
  }
}

TEST(ScreenGeometryTest, TheFirstWindowIs4To3AndFitsTheDesktop) {
  EXPECT_EQ(initialWindowSize(640, 1920, 1080), (ScreenRect{0, 0, 1280, 960}));
  EXPECT_EQ(initialWindowSize(640, 1024, 768), (ScreenRect{0, 0, 640, 480}));
  EXPECT_EQ(initialWindowSize(720, 3840, 2160), (ScreenRect{0, 0, 1440, 1080}));
  EXPECT_EQ(initialWindowSize(640, 320, 200), (ScreenRect{0, 0, 640, 480}));  // a tiny desktop still gets one
}

}  // namespace
}  // namespace host
