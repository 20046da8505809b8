#include "host/screenPresenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "pc/graphics.h"

namespace host {

namespace {

constexpr const char* windowTitle = "pbxcon";
// Enlargement steps beyond this gain nothing visible and cost memory.
constexpr int maxPrescale = 8;
// The texture format: 0xXXRRGGBB, which is also what Graphics::rgb gives.
constexpr Uint32 textureFormat = SDL_PIXELFORMAT_RGB888;

}  // namespace

ScreenPresenter::~ScreenPresenter() {
  destroyTextures();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void ScreenPresenter::destroyTextures() {
  if (scaledTexture_) SDL_DestroyTexture(scaledTexture_);
  if (pageTexture_) SDL_DestroyTexture(pageTexture_);
  scaledTexture_ = pageTexture_ = nullptr;
  scaledWidth_ = scaledHeight_ = 0;
  pageWidth_ = pageHeight_ = 0;
}

void ScreenPresenter::texturesLost() {
  destroyTextures();
  layoutValid_ = false;
}

bool ScreenPresenter::openWindow(int pageWidth) {
  // Read when the renderer takes the window's pixels; see below.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Rect desktop{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &desktop);
  const ScreenRect size = initialWindowSize(pageWidth, desktop.w, desktop.h);
  window_ = SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                             SDL_WINDOW_RESIZABLE);
  if (!window_) {
    error_ = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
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
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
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
  targetsSupported_ = SDL_RenderTargetSupported(renderer_);
  // The program draws its own mouse pointer.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  hidden_ = false;
  layoutValid_ = false;
  return true;
}

bool ScreenPresenter::preparePageTexture(int width, int height) {
  if (pageTexture_ && width == pageWidth_ && height == pageHeight_) return true;
  destroyTextures();
  pageTexture_ = SDL_CreateTexture(renderer_, textureFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!pageTexture_) {
    error_ = std::string("cannot make the screen texture: ") + SDL_GetError();
    return false;
  }
  SDL_SetTextureScaleMode(pageTexture_, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(pageTexture_, SDL_BLENDMODE_NONE);
  pageWidth_ = width;
  pageHeight_ = height;
  shown_.assign(static_cast<std::size_t>(width) * height, 0);
  fullUpload_ = true;
  layoutValid_ = false;
  return true;
}

void ScreenPresenter::upload(const pc::Graphics& graphics) {
  std::array<std::uint32_t, 16> palette;
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = graphics.rgb(static_cast<std::uint8_t>(i));
  if (palette != palette_) {
    palette_ = palette;
    fullUpload_ = true;
  }
  const std::uint8_t* page = graphics.page(graphics.visualPage());
  const std::size_t rowBytes = static_cast<std::size_t>(pageWidth_);
  int first = 0, last = pageHeight_ - 1;
  if (!fullUpload_) {
    auto rowChanged = [&](int y) {
      return std::memcmp(page + y * rowBytes, &shown_[y * rowBytes], rowBytes) != 0;
    };
    while (first < pageHeight_ && !rowChanged(first)) ++first;
    if (first == pageHeight_) return;
    while (last > first && !rowChanged(last)) --last;
  }
  const SDL_Rect rows{0, first, pageWidth_, last - first + 1};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(pageTexture_, &rows, &pixels, &pitch) != 0) return;
  for (int y = first; y <= last; ++y) {
    const std::uint8_t* source = page + y * rowBytes;
    auto* target = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + (y - first) * pitch);
    for (int x = 0; x < pageWidth_; ++x) target[x] = palette_[source[x] & 0x0F];
  }
  SDL_UnlockTexture(pageTexture_);
  std::memcpy(&shown_[first * rowBytes], page + first * rowBytes, rowBytes * (last - first + 1));
  fullUpload_ = false;
  scaledStale_ = true;
}

bool ScreenPresenter::layout() {
  if (layoutValid_ && (scaledTexture_ || !targetsSupported_)) return true;
  int outputW = 0, outputH = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outputW, &outputH) != 0) return false;
  display_ = displayRect(outputW, outputH);
  if (targetsSupported_) {
    int w = pageWidth_ * prescaleFactor(display_.w, pageWidth_, maxPrescale);
    int h = pageHeight_ * prescaleFactor(display_.h, pageHeight_, maxPrescale);
    if (maxTextureWidth_ > 0) w = std::min(w, maxTextureWidth_ / pageWidth_ * pageWidth_);
    if (maxTextureHeight_ > 0) h = std::min(h, maxTextureHeight_ / pageHeight_ * pageHeight_);
    if (!scaledTexture_ || w != scaledWidth_ || h != scaledHeight_) {
      if (scaledTexture_) SDL_DestroyTexture(scaledTexture_);
      scaledTexture_ = SDL_CreateTexture(renderer_, textureFormat, SDL_TEXTUREACCESS_TARGET, w, h);
      if (scaledTexture_) {
        SDL_SetTextureScaleMode(scaledTexture_, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(scaledTexture_, SDL_BLENDMODE_NONE);
        scaledWidth_ = w;
        scaledHeight_ = h;
      } else {
        // Without a target the page is stretched directly, with nearest sampling.
        targetsSupported_ = false;
      }
      scaledStale_ = true;
    }
  }
  layoutValid_ = true;
  return true;
}

void ScreenPresenter::render() {
  if (targetsSupported_ && scaledTexture_ && scaledStale_) {
    SDL_SetRenderTarget(renderer_, scaledTexture_);
    SDL_RenderCopy(renderer_, pageTexture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    scaledStale_ = false;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect target{display_.x, display_.y, display_.w, display_.h};
  SDL_RenderCopy(renderer_, targetsSupported_ && scaledTexture_ ? scaledTexture_ : pageTexture_, nullptr,
                 &target);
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
  if (!preparePageTexture(width, height)) return false;
  upload(graphics);
  if (!layout()) return false;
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
  return outputToPage(displayRect(outputW, outputH), pageWidth_, pageHeight_, x, y);
}

}  // namespace host
