#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostWindow/screenGeometry.h"
#include "hostWindow/windowBackend.h"
#include "hostWindow/windowState.h"
#include "pc/machine.h"
#include "sdlDummy.h"
#include "virtualDisplay.h"

namespace host {
namespace {

// The window on a real (virtual) X display: full screen, the kept state and
// the page's place and scale, read back from the window's pixels.
class WindowScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display = new VirtualDisplay; }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }

  void SetUp() override {
    if (display->name().empty()) GTEST_SKIP() << "Xvfb cannot be started";
    display->use();
    stateHome = SdlDummyDrivers::useOwnStateHome();
    unsetenv("PBXCON_SCALE");
  }
  void TearDown() override {
    stop();
    std::error_code error;
    std::filesystem::remove_all(stateHome, error);
  }

  // A new run of the console's machine, showing a 640x480 page of `page`'s
  // colours.
  void start(const std::function<int(int, int)>& page) {
    std::string error;
    backend = WindowBackend::create(error);
    ASSERT_TRUE(backend) << error;
    machine = std::make_unique<pc::Machine>(*backend);
    int driver = pc::VGA, mode = pc::VGAHI;
    pc::Graphics& graphics = machine->graphics();
    graphics.initgraph(driver, mode);
    for (int y = 0; y < graphics.height(); ++y) {
      for (int x = 0; x < graphics.width(); ++x) graphics.putpixel(x, y, page(x, y));
    }
    backend->presentNow(*machine);
    ASSERT_NE(backend->window(), nullptr);
  }
  void stop() {
    machine.reset();
    backend.reset();
  }

  // Lets the window system answer until `done`, at most two seconds, and
  // shows the page.
  bool settle(const std::function<bool()>& done) {
    const pc::Micros start = backend->now();
    while (!done() && backend->now() - start < 2'000'000)
      backend->waitUntil(*machine, backend->now() + 10'000);
    backend->presentNow(*machine);
    return done();
  }
  void pressF11() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_F11;
    event.key.windowID = SDL_GetWindowID(backend->window());
    SDL_PushEvent(&event);
    backend->inputPoll(*machine, false);
  }
  bool fullscreen() const { return SDL_GetWindowFlags(backend->window()) & SDL_WINDOW_FULLSCREEN; }
  // The window's size once its drawing has that size too.
  ScreenRect windowSize() const {
    ScreenRect window, output;
    SDL_GetWindowSize(backend->window(), &window.w, &window.h);
    SDL_GetRendererOutputSize(SDL_GetRenderer(backend->window()), &output.w, &output.h);
    return window == output ? window : ScreenRect{};
  }

  // What the window shows, as 0xRRGGBB, `width` pixels a row.
  std::vector<std::uint32_t> shown(int& width, int& height) {
    SDL_Renderer* renderer = SDL_GetRenderer(backend->window());
    SDL_GetRendererOutputSize(renderer, &width, &height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4), 0)
        << SDL_GetError();
    for (auto& p : pixels) p &= 0xFFFFFF;
    return pixels;
  }
  // The rectangle of pixels that are not the black border.
  ScreenRect pageShown() {
    int w = 0, h = 0;
    const auto pixels = shown(w, h);
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (!pixels[static_cast<std::size_t>(y) * w + x]) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    return right < 0 ? ScreenRect{} : ScreenRect{left, top, right - left + 1, bottom - top + 1};
  }

  static inline VirtualDisplay* display = nullptr;
  std::filesystem::path stateHome;
  std::unique_ptr<WindowBackend> backend;
  std::unique_ptr<pc::Machine> machine;
};

std::string describe(const ScreenRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
         std::to_string(r.h);
}

int yellow(int, int) { return pc::YELLOW; }

// F11 fills the display at the desktop's resolution with the page centred,
// whole scaled, and brings the window back as it was; the program never sees
// the key.
TEST_F(WindowScreenTest, F11TogglesFullScreenWithThePageCentred) {
  ASSERT_NO_FATAL_FAILURE(start(yellow));
  const ScreenRect windowed{0, 0, 1280, 960};  // twice the page: the desktop has room
  ASSERT_EQ(windowSize(), windowed);
  EXPECT_EQ(pageShown(), (ScreenRect{0, 0, 1280, 960}));

  pressF11();
  ASSERT_TRUE(settle([&] { return fullscreen() && windowSize().w == VirtualDisplay::width; }));
  EXPECT_EQ(windowSize(), (ScreenRect{0, 0, VirtualDisplay::width, VirtualDisplay::height}));
  // Three times the page, the largest whole scale in 2048x1536.
  EXPECT_EQ(pageShown(), (ScreenRect{64, 48, 1920, 1440})) << describe(pageShown());
  EXPECT_TRUE(machine->keyboard().empty()) << "F11 reached the program";

  pressF11();
  ASSERT_TRUE(settle([&] { return !fullscreen() && windowSize() == windowed; })) << describe(windowSize());
  EXPECT_EQ(pageShown(), (ScreenRect{0, 0, 1280, 960})) << describe(pageShown());
  EXPECT_TRUE(machine->keyboard().empty()) << "F11 reached the program";
}

// The window's size out of full screen and its full-screen state come back at
// the next start, from the state file alone.
TEST_F(WindowScreenTest, TheWindowStartsAsItWasLeft) {
  ASSERT_NO_FATAL_FAILURE(start(yellow));
  SDL_SetWindowSize(backend->window(), 900, 700);
  ASSERT_TRUE(settle([&] { return windowSize() == ScreenRect{0, 0, 900, 700}; }));
  pressF11();
  ASSERT_TRUE(settle([&] { return fullscreen(); }));
  stop();
  const auto kept = readWindowState(windowStatePath());
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, (WindowState{900, 700, true}));

  ASSERT_NO_FATAL_FAILURE(start(yellow));
  ASSERT_TRUE(settle([&] { return fullscreen() && windowSize().w == VirtualDisplay::width; }));
  EXPECT_EQ(pageShown(), (ScreenRect{64, 48, 1920, 1440})) << describe(pageShown());
  pressF11();
  ASSERT_TRUE(settle([&] {
    return !fullscreen() && windowSize() == ScreenRect{0, 0, 900, 700};
  })) << describe(windowSize());
  stop();

  ASSERT_NO_FATAL_FAILURE(start(yellow));
  EXPECT_FALSE(fullscreen());
  EXPECT_EQ(windowSize(), (ScreenRect{0, 0, 900, 700})) << describe(windowSize());
  // 900x700 holds the 640x480 page once, centred.
  EXPECT_EQ(pageShown(), (ScreenRect{130, 110, 640, 480})) << describe(pageShown());
}

// Integer scaling: every page pixel is a block of whole screen pixels, the
// same size everywhere, with the border colour around the page. Neighbouring
// page pixels differ, so a mixed or misplaced pixel shows.
TEST_F(WindowScreenTest, EveryPagePixelIsAWholeBlockOfScreenPixels) {
  auto pattern = [](int x, int y) { return 1 + (x * 7 + y * 3) % 15; };
  ASSERT_NO_FATAL_FAILURE(start(pattern));
  const pc::Graphics& graphics = machine->graphics();
  struct Case {
    int w, h, scale;
  };
  const Case cases[] = {{700, 500, 1}, {1300, 1000, 2}, {2000, 1500, 3}};
  for (const auto& c : cases) {
    SDL_SetWindowSize(backend->window(), c.w, c.h);
    ASSERT_TRUE(settle([&] { return windowSize() == ScreenRect{0, 0, c.w, c.h}; })) << c.w << "x" << c.h;
    int w = 0, h = 0;
    const auto pixels = shown(w, h);
    ASSERT_EQ(w, c.w);
    ASSERT_EQ(h, c.h);
    const int left = (c.w - 640 * c.scale) / 2, top = (c.h - 480 * c.scale) / 2;
    int wrong = 0;
    for (int y = 0; y < h && wrong < 5; ++y) {
      for (int x = 0; x < w && wrong < 5; ++x) {
        const int px = x - left, py = y - top;
        const bool inside = px >= 0 && py >= 0 && px < 640 * c.scale && py < 480 * c.scale;
        const std::uint32_t expected =
            inside ? graphics.rgb(static_cast<std::uint8_t>(pattern(px / c.scale, py / c.scale))) : 0;
        const std::uint32_t actual = pixels[static_cast<std::size_t>(y) * w + x];
        if (actual != expected) {
          ++wrong;
          ADD_FAILURE() << c.w << "x" << c.h << " at " << x << "," << y << ": " << std::hex << actual
                        << " instead of " << expected;
        }
      }
    }
  }
}

// Smooth scaling fills the largest 4:3 rectangle instead.
TEST_F(WindowScreenTest, SmoothScalingFillsTheWindowAt4To3) {
  setenv("PBXCON_SCALE", "smooth", 1);
  ASSERT_NO_FATAL_FAILURE(start(yellow));
  SDL_SetWindowSize(backend->window(), 1300, 1000);
  ASSERT_TRUE(settle([&] { return windowSize() == ScreenRect{0, 0, 1300, 1000}; }));
  EXPECT_EQ(pageShown(), displayRect(1300, 1000)) << describe(pageShown());
}

}  // namespace
}  // namespace host
