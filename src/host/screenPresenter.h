#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/screenGeometry.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace pc {
class Graphics;
}

namespace host {

// The window that shows the visible page. Pixels are colour numbers, which
// SDL cannot show directly: rows that changed since the last showing are
// converted through the 16-entry colour table into a streaming texture. That
// texture is enlarged by whole numbers with nearest sampling into a target
// texture, and the target is stretched smoothly to the 4:3 display rectangle.
class ScreenPresenter {
 public:
  ScreenPresenter() = default;
  ~ScreenPresenter();
  ScreenPresenter(const ScreenPresenter&) = delete;
  ScreenPresenter& operator=(const ScreenPresenter&) = delete;

  // Shows the visible page of `graphics`, opening the window the first time.
  // False when the window cannot be opened (`error()` tells why).
  bool show(const pc::Graphics& graphics);
  // Hides the window (graphics was closed); the next show brings it back.
  void hide();

  bool hasWindow() const { return window_ != nullptr; }
  bool visible() const { return window_ && !hidden_; }
  // The window was exposed or resized: the next show draws it again.
  void invalidate() { layoutValid_ = false; }
  // The renderer lost its textures: the next show makes and fills them anew.
  void texturesLost();
  // True when the next show has to draw even if the page did not change.
  bool needsRedraw() const { return !layoutValid_ || !pageTexture_; }

  // The page pixel under a window position.
  PagePoint toPage(int windowX, int windowY) const;

  const std::string& error() const { return error_; }
  // The window, for reading back what it shows.
  SDL_Window* window() const { return window_; }

 private:
  bool openWindow(int pageWidth);
  bool preparePageTexture(int width, int height);
  void upload(const pc::Graphics& graphics);
  bool layout();
  void render();
  void destroyTextures();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* pageTexture_ = nullptr;
  SDL_Texture* scaledTexture_ = nullptr;
  bool targetsSupported_ = false;
  int maxTextureWidth_ = 0, maxTextureHeight_ = 0;
  bool hidden_ = false;
  bool layoutValid_ = false;
  bool fullUpload_ = true;
  bool scaledStale_ = true;
  int pageWidth_ = 0, pageHeight_ = 0;
  int scaledWidth_ = 0, scaledHeight_ = 0;
  ScreenRect display_;
  // The colour numbers the page texture holds and the table they went through.
  std::vector<std::uint8_t> shown_;
  std::array<std::uint32_t, 16> palette_{};
  std::string error_;
};

}  // namespace host
