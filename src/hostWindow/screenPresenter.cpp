#include "hostWindow/screenPresenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "pc/graphics.h"

namespace host {

namespace {

constexpr const char* windowTitle = "pbxcon";
constexpr int minWindowWidth = 320, minWindowHeight = 240;
// Enlargement steps beyond this gain nothing visible.
constexpr int maxPrescale = 8;
// The texture format: 0xXXRRGGBB, which is also what Graphics::rgb gives.
constexpr Uint32 textureFormat = SDL_PIXELFORMAT_RGB888;

// `p` and `q` mixed, `weight` 256ths of `q`; red and blue in one step.
inline std::uint32_t mix(std::uint32_t p, std::uint32_t q, std::uint32_t weight) {
  if (p == q || weight == 0) return p;
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t redBlue = (((p & 0xFF00FF) * keep + (q & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
  const std::uint32_t green = (((p & 0x00FF00) * keep + (q & 0x00FF00) * weight) >> 8) & 0x00FF00;
  return redBlue | green;
}

}  // namespace

ScreenPresenter::~ScreenPresenter() {
  if (window_) keepState();
  if (displayTexture_) SDL_DestroyTexture(displayTexture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void ScreenPresenter::texturesLost() {
  if (displayTexture_) SDL_DestroyTexture(displayTexture_);
  displayTexture_ = nullptr;
  layoutValid_ = false;
}

bool ScreenPresenter::openWindow(int pageWidth) {
  // Read when the renderer takes the window's pixels; see below.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  scaleMode_ = scaleModeNamed(SDL_getenv("PBXCON_SCALE"));
  SDL_Rect desktop{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &desktop);
  ScreenRect size = initialWindowSize(pageWidth, desktop.w, desktop.h);
  const std::optional<WindowState> kept = readWindowState(windowStatePath());
  if (kept) {
    // A size left on a larger desktop is cut to this one.
    size.w = std::clamp(kept->width, minWindowWidth, std::max(desktop.w, minWindowWidth));
    size.h = std::clamp(kept->height, minWindowHeight, std::max(desktop.h, minWindowHeight));
  }
  windowedWidth_ = size.w;
  windowedHeight_ = size.h;
  // High density: the drawable has the desktop's own pixels, so that whole
  // scales are whole on a desktop scaled to 125 % or 200 % too.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (kept && kept->fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ =
      SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, flags);
  if (!window_) {
    error_ = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, minWindowWidth, minWindowHeight);
  // Drawn in software, straight into the window's own pixels. A 640-pixel
  // page is little work for the processor, while a GPU renderer (or SDL's
  // default of showing a software window through one) loads the graphics
  // driver and its shader compiler, several times the program's own memory,
  // adds threads, and on X11 replaces the window just opened with a new one,
  // so that it flashes. SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION
  // in the environment still choose otherwise. Pixels put into a window that
  // is not yet visible are lost: the backend has the page shown again when
  // the window is shown, exposed, restored or resized.
  // No vertical sync: presents are few and rate-limited by the backend, and
  // waiting for the display would stall the program.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    error_ = std::string("cannot draw in the window: ") + SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    maxTextureWidth_ = info.max_texture_width;
    maxTextureHeight_ = info.max_texture_height;
  }
  // The program draws its own mouse pointer.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  hidden_ = false;
  layoutValid_ = false;
  return true;
}

void ScreenPresenter::preparePage(int width, int height) {
  if (width == pageWidth_ && height == pageHeight_) return;
  pageWidth_ = width;
  pageHeight_ = height;
  shown_.assign(static_cast<std::size_t>(width) * height, 0);
  mixedRow_.assign(static_cast<std::size_t>(width), 0);
  fullUpload_ = true;
  layoutValid_ = false;
}

bool ScreenPresenter::takePalette(const pc::Graphics& graphics) {
  std::array<std::uint32_t, 16> palette;
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = graphics.rgb(static_cast<std::uint8_t>(i));
  if (palette == palette_) return false;
  palette_ = palette;
  return true;
}

bool ScreenPresenter::layout(bool& remade) {
  remade = false;
  int outputW = 0, outputH = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outputW, &outputH) != 0) return false;
  // A new size may come before the window's event that tells of it.
  if (layoutValid_ && displayTexture_ && outputW == outputWidth_ && outputH == outputHeight_) return true;
  outputWidth_ = outputW;
  outputHeight_ = outputH;
  display_ = host::pageRect(scaleMode_, outputW, outputH, pageWidth_, pageHeight_);
  // Beyond the renderer's largest texture, the renderer stretches the rest.
  int w = std::max(display_.w, 1), h = std::max(display_.h, 1);
  if (maxTextureWidth_ > 0) w = std::min(w, maxTextureWidth_);
  if (maxTextureHeight_ > 0) h = std::min(h, maxTextureHeight_);
  if (!displayTexture_ || w != textureWidth_ || h != textureHeight_) {
    if (displayTexture_) SDL_DestroyTexture(displayTexture_);
    displayTexture_ = SDL_CreateTexture(renderer_, textureFormat, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!displayTexture_) {
      error_ = std::string("cannot make the screen texture: ") + SDL_GetError();
      return false;
    }
    SDL_SetTextureScaleMode(displayTexture_, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(displayTexture_, SDL_BLENDMODE_NONE);
    textureWidth_ = w;
    textureHeight_ = h;
    remade = true;
  }
  // The samples depend on the page size too, which may have changed alone.
  // A whole multiple of the page is copied pixel by pixel, however large.
  auto factor = [](int length, int page) {
    return length % page == 0 ? length / page : prescaleFactor(length, page, maxPrescale);
  };
  columns_ = scaleSamples(pageWidth_, factor(w, pageWidth_), w);
  rows_ = scaleSamples(pageHeight_, factor(h, pageHeight_), h);
  layoutValid_ = true;
  return true;
}

void ScreenPresenter::scaleRows(int first, int last) {
  const SDL_Rect band{0, first, textureWidth_, last - first + 1};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(displayTexture_, &band, &pixels, &pitch) != 0) return;
  const std::size_t rowBytes = static_cast<std::size_t>(pageWidth_);
  for (int y = first; y <= last; ++y) {
    const ScaleSample& row = rows_[static_cast<std::size_t>(y)];
    const std::uint8_t* upper = &shown_[row.first * rowBytes];
    const std::uint8_t* lower = &shown_[row.second * rowBytes];
    for (std::size_t x = 0; x < rowBytes; ++x) {
      mixedRow_[x] = mix(palette_[upper[x] & 0x0F], palette_[lower[x] & 0x0F], row.weight);
    }
    auto* target = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + (y - first) * pitch);
    for (int x = 0; x < textureWidth_; ++x) {
      const ScaleSample& column = columns_[static_cast<std::size_t>(x)];
      target[x] = mix(mixedRow_[column.first], mixedRow_[column.second], column.weight);
    }
  }
  SDL_UnlockTexture(displayTexture_);
}

void ScreenPresenter::render() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect target{display_.x, display_.y, display_.w, display_.h};
  SDL_RenderCopy(renderer_, displayTexture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

bool ScreenPresenter::show(const pc::Graphics& graphics) {
  const int width = graphics.width(), height = graphics.height();
  if (width <= 0 || height <= 0) return true;
  if (!window_ && !openWindow(width)) return false;
  if (hidden_) {
    SDL_ShowWindow(window_);
    hidden_ = false;
    layoutValid_ = false;
  }
  preparePage(width, height);
  if (takePalette(graphics)) fullUpload_ = true;
  bool remade = false;
  if (!layout(remade)) return false;
  if (remade) fullUpload_ = true;

  // The page rows that differ from those the texture was computed from.
  const std::uint8_t* page = graphics.page(graphics.visualPage());
  const std::size_t rowBytes = static_cast<std::size_t>(pageWidth_);
  auto rowChanged = [&](int y) {
    return std::memcmp(page + y * rowBytes, &shown_[y * rowBytes], rowBytes) != 0;
  };
  int first = 0, last = pageHeight_ - 1;
  if (!fullUpload_) {
    while (first < pageHeight_ && !rowChanged(first)) ++first;
    while (last > first && !rowChanged(last)) --last;
  }
  if (first <= last) {
    std::memcpy(&shown_[first * rowBytes], page + first * rowBytes, rowBytes * (last - first + 1));
    // The output rows that take a colour from those page rows: a band, since
    // the samples run in order.
    int top = textureHeight_, bottom = -1;
    for (int y = 0; y < textureHeight_; ++y) {
      const ScaleSample& row = rows_[static_cast<std::size_t>(y)];
      if (row.second >= first && row.first <= last) {
        top = std::min(top, y);
        bottom = y;
      }
    }
    if (top <= bottom) scaleRows(top, bottom);
    fullUpload_ = false;
  }
  render();
  return true;
}
void ScreenPresenter::hide() {
  if (!window_ || hidden_) return;
  SDL_HideWindow(window_);
  hidden_ = true;
}

PagePoint ScreenPresenter::toPage(int windowX, int windowY) const {
  if (!window_ || !renderer_) return {};
  int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
  // Window positions are in window units; the display rectangle is in output
  // pixels, which differ on a high-density screen.
  const int x = windowW > 0 ? static_cast<int>(static_cast<long>(windowX) * outputW / windowW) : windowX;
  const int y = windowH > 0 ? static_cast<int>(static_cast<long>(windowY) * outputH / windowH) : windowY;
  return outputToPage(host::pageRect(scaleMode_, outputW, outputH, pageWidth_, pageHeight_), pageWidth_,
                      pageHeight_, x, y);
}

bool ScreenPresenter::fullscreen() const {
  return window_ &&
         (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

WindowState ScreenPresenter::currentState() const {
  WindowState state{windowedWidth_, windowedHeight_, fullscreen()};
  if (!state.fullscreen) SDL_GetWindowSize(window_, &state.width, &state.height);
  return state;
}

void ScreenPresenter::keepState() {
  // A state that cannot be written costs only the next start's window size:
  // the program goes on without a word.
  writeWindowState(windowStatePath(), currentState());
}

void ScreenPresenter::toggleFullscreen() {
  if (!window_) return;
  const bool leaving = fullscreen();
  if (!leaving) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  // The desktop's mode, on the display the window is on: no change of
  // resolution, and the desktop's other windows keep their places.
  if (SDL_SetWindowFullscreen(window_, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
  if (leaving) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  layoutValid_ = false;
  keepState();
}

}  // namespace host
