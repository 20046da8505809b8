/*
 * Draws on a machine's VGA pages, has the presenter show them in an SDL window, and reads the
 * window's pixels back to compare them with the page's colours. A test sets a mode with
 * startGraphics, draws with fill, calls show and then checks positions with expectShown, which
 * needs the window and so comes after a first successful show. The fixture gives each test a new
 * machine and presenter and starts and stops SDL around them.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hostWindow/screenPresenter.h"
#include "pc/machine.h"
#include "sdlDummy.h"

namespace host {
namespace {

// The clock stands at zero and waits return at once, so nothing in these tests depends on real
// time.
class StillBackend : public pc::Backend {
 public:
  pc::Micros now() override { return 0; }
  void inputPoll(pc::Machine&, bool) override {}
  void waitUntil(pc::Machine&, pc::Micros) override {}
};

class ScreenPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override {
    // The fixture's members outlive TearDown, so the presenter is destroyed by hand while SDL,
    // which owns its window and renderer, is still up.
    presenter.reset();
    SDL_Quit();
  }

  // A failed ASSERT in here ends only this helper; the calling test is marked failed but runs on.
  void startGraphics(int mode) {
    int driver = pc::VGA;
    graphics().initgraph(driver, mode);
    ASSERT_EQ(graphics().graphresult(), pc::grOk);
  }
  pc::Graphics& graphics() { return machine.graphics(); }
  void fill(int colour, int left, int top, int right, int bottom) {
    graphics().setfillstyle(pc::SOLID_FILL, colour);
    graphics().bar(left, top, right, bottom);
  }

  // The colour the window shows at output position (x, y), as 0xRRGGBB.
  std::uint32_t shown(int x, int y) {
    SDL_Renderer* renderer = SDL_GetRenderer(presenter->window());
    const SDL_Rect one{x, y, 1, 1};
    std::uint32_t pixel = 0;
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGB888, &pixel, 4), 0) << SDL_GetError();
    // The top byte of this pixel format carries no colour, so it is dropped before comparing.
    return pixel & 0xFFFFFF;
  }
  void expectShown(int x, int y, int colour) {
    EXPECT_EQ(shown(x, y), graphics().rgb(static_cast<std::uint8_t>(colour)))
        << "at output (" << x << "," << y << ")";
  }

  // Members are built in this order: the drivers before SetUp starts SDL, and the backend before
  // the machine that is given it.
  SdlDummyDrivers drivers;
  StillBackend backend;
  pc::Machine machine{backend};
  std::unique_ptr<ScreenPresenter> presenter = std::make_unique<ScreenPresenter>();
};

TEST_F(ScreenPresenterTest, ShowsThe350LinePageStretchedTo4To3InItsColours) {
  startGraphics(pc::VGAMED);
  fill(pc::BLUE, 0, 0, 639, 174);
  fill(pc::YELLOW, 0, 175, 639, 349);
  fill(pc::LIGHTRED, 0, 0, 159, 349);
  ASSERT_TRUE(presenter->show(graphics())) << presenter->error();

  int w = 0, h = 0;
  SDL_GetWindowSize(presenter->window(), &w, &h);
  ASSERT_EQ(w * 3, h * 4) << w << "x" << h;
  const int mid = h * 175 / 350;  // where page row 175 lands
  // Six rows to either side keep clear of the seam, where smooth scaling may mix both colours.
  expectShown(w / 2, mid - 6, pc::BLUE);
  expectShown(w / 2, mid + 6, pc::YELLOW);
  // The red stripe covers columns 0 to 159 of 640, a quarter of the page, so its edge falls at w /
  // 4.
  expectShown(w / 4 - 4, h / 2, pc::LIGHTRED);
  expectShown(w / 4 + 4, h / 2, pc::YELLOW);
  expectShown(w - 1, h - 1, pc::YELLOW);
}

TEST_F(ScreenPresenterTest, LaterShowingsCarryChangedRowsAndPages) {
  startGraphics(pc::VGAMED);
  fill(pc::BLUE, 0, 0, 639, 349);
  ASSERT_TRUE(presenter->show(graphics()));
  int w = 0, h = 0;
  SDL_GetWindowSize(presenter->window(), &w, &h);

  // Single rows at the very top and bottom, and one in the middle.
  fill(pc::WHITE, 0, 0, 639, 0);
  fill(pc::GREEN, 0, 349, 639, 349);
  ASSERT_TRUE(presenter->show(graphics()));
  // A single page row is enough to fill the outermost output row: at 480 rows, output row 0 spans
  // page rows 0 to 0.73.
  expectShown(w / 2, 0, pc::WHITE);
  expectShown(w / 2, h - 1, pc::GREEN);
  expectShown(w / 2, h / 2, pc::BLUE);

  fill(pc::RED, 300, 170, 340, 180);
  ASSERT_TRUE(presenter->show(graphics()));
  expectShown(w / 2, h / 2, pc::RED);

  // The other page, once it is made visible.
  graphics().setactivepage(1);
  fill(pc::MAGENTA, 0, 0, 639, 349);
  ASSERT_TRUE(presenter->show(graphics()));
  // Drawing on the active page must not reach the window while page 0 is still the visible one.
  expectShown(w / 2, h / 2, pc::RED);
  graphics().setvisualpage(1);
  ASSERT_TRUE(presenter->show(graphics()));
  // Nothing was drawn since the last showing, so the page switch alone must replace the picture,
  // including the top row that was white.
  expectShown(w / 2, h / 2, pc::MAGENTA);
  expectShown(w / 2, 0, pc::MAGENTA);
}

TEST_F(ScreenPresenterTest, AModeChangeResizesThePageAndResizingTheWindowKeeps4To3) {
  startGraphics(pc::VGAMED);
  fill(pc::BLUE, 0, 0, 639, 349);
  ASSERT_TRUE(presenter->show(graphics()));

  graphics().setgraphmode(pc::VGAHI);
  fill(pc::CYAN, 0, 0, 639, 479);
  fill(pc::BROWN, 0, 470, 639, 479);
  SDL_SetWindowSize(presenter->window(), 1000, 480);
  presenter->invalidate();
  ASSERT_TRUE(presenter->show(graphics()));
  // The 640x480 display sits in the middle of the 1000x480 window, black beside it.
  EXPECT_EQ(shown(100, 240), 0u);
  expectShown(200, 240, pc::CYAN);
  expectShown(500, 475, pc::BROWN);
  EXPECT_EQ(presenter->toPage(500, 240), (PagePoint{320, 240}));
  // A position in the bar maps to the nearest page edge, not to a negative column.
  EXPECT_EQ(presenter->toPage(0, 0), (PagePoint{0, 0}));
}

// The rows under a moving pointer are computed again alone; the picture must
// be the one a full computation gives, at the band's edges too.
TEST_F(ScreenPresenterTest, AChangedBandLooksAsTheWholePictureComputedAgain) {
  startGraphics(pc::VGAMED);
  // Rows 0, 6, 12 are white, the other even rows blue, and odd rows keep the background.
  // Neighbouring rows thus differ, and a band computed one row off would show.
  for (int y = 0; y < 350; y += 2) fill(y % 6 ? pc::BLUE : pc::WHITE, 0, y, 639, y);
  fill(pc::LIGHTRED, 100, 0, 101, 349);
  ASSERT_TRUE(presenter->show(graphics()));
  auto picture = [&] {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(presenter->window()), &w, &h);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    EXPECT_EQ(SDL_RenderReadPixels(SDL_GetRenderer(presenter->window()), nullptr, SDL_PIXELFORMAT_RGB888,
                                   pixels.data(), w * 4),
              0);
    return pixels;
  };
  // The sizes stretch the 350 rows by different fractions. The last is not 4:3: the largest such
  // rectangle in 700x600 is 700x525, which leaves bars above and below.
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1000, 750}, std::pair{700, 600}}) {
    SDL_SetWindowSize(presenter->window(), w, h);
    // Only the window has changed since the last showing, not the page, so the presenter is told
    // to draw again.
    presenter->invalidate();
    ASSERT_TRUE(presenter->show(graphics()));
    // A pointer-sized change, then one at the bottom edge.
    for (const int top : {101, 339}) {
      // The changed rows are 101 to 111, then 339 to 349, the last of the page, where no row
      // follows to mix with.
      fill(pc::YELLOW, 300, top, 310, top + 10);
      ASSERT_TRUE(presenter->show(graphics()));
      const auto banded = picture();
      // Makes the next show compute the whole picture from the unchanged page, as the reference
      // for the banded one.
      presenter->texturesLost();
      ASSERT_TRUE(presenter->show(graphics()));
      EXPECT_TRUE(picture() == banded) << w << "x" << h << ", change at row " << top;
    }
  }
}

TEST_F(ScreenPresenterTest, HidingAndShowingAgain) {
  startGraphics(pc::VGAMED);
  ASSERT_TRUE(presenter->show(graphics()));
  EXPECT_TRUE(presenter->visible());
  presenter->hide();
  EXPECT_FALSE(presenter->visible());
  // SDL's own flag is checked beside visible(), so the presenter's answer and the real window must
  // agree; the window still exists while hidden.
  EXPECT_TRUE(SDL_GetWindowFlags(presenter->window()) & SDL_WINDOW_HIDDEN);
  ASSERT_TRUE(presenter->show(graphics()));
  EXPECT_TRUE(presenter->visible());
  EXPECT_FALSE(SDL_GetWindowFlags(presenter->window()) & SDL_WINDOW_HIDDEN);
}

}  // namespace
}  // namespace host
