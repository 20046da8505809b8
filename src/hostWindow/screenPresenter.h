#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hostWindow/screenGeometry.h"
#include "hostWindow/windowState.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace pc {
class Graphics;
}

namespace host {

// The window that shows the visible page. Pixels are colour numbers, which
// SDL cannot show directly: the presenter scales the page itself into a
// texture of the page rectangle's size and copies that texture into the
// window, border colour around. By default each page pixel becomes a block of
// whole output pixels (see integerRect); PBXCON_SCALE=smooth, or a window too
// small for that, enlarges by whole numbers with nearest sampling and then
// stretches linearly to the 4:3 display rectangle (see scaleSamples). Sizes
// are in the drawable's pixels, which on a scaled desktop are more than the
// window's units. Only the output rows
// that take their colour from page rows changed since the last showing are
// computed again, so a moving mouse pointer costs a band of a few rows.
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
  bool needsRedraw() const { return !layoutValid_ || !displayTexture_; }

  // The page pixel under a window position.
  PagePoint toPage(int windowX, int windowY) const;
  // Where the page is shown, in output pixels, as of the last showing.
  ScreenRect pageRect() const { return display_; }

  // Switches the window into or out of full screen on its display, at the
  // desktop's own resolution. The state is kept for the next start.
  void toggleFullscreen();
  bool fullscreen() const;

  const std::string& error() const { return error_; }
  // The window, for reading back what it shows.
  SDL_Window* window() const { return window_; }

 private:
  bool openWindow(int pageWidth);
  // The window's size out of full screen and its full-screen state.
  WindowState currentState() const;
  void keepState();
  void preparePage(int width, int height);
  bool takePalette(const pc::Graphics& graphics);
  // Makes the display texture fit the window; true when it was made anew and
  // holds nothing yet.
  bool layout(bool& remade);
  // Computes output rows `first` to `last` from the page rows held.
  void scaleRows(int first, int last);
  void render();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* displayTexture_ = nullptr;
  int maxTextureWidth_ = 0, maxTextureHeight_ = 0;
  ScaleMode scaleMode_ = ScaleMode::integer;
  // The window's size before it went full screen, in window units.
  int windowedWidth_ = 0, windowedHeight_ = 0;
  bool hidden_ = false;
  bool layoutValid_ = false;
  // Invariant: when false, the display texture shows exactly `shown_`
  // through `palette_` and the samples below.
  bool fullUpload_ = true;
  int pageWidth_ = 0, pageHeight_ = 0;
  int textureWidth_ = 0, textureHeight_ = 0;
  int outputWidth_ = 0, outputHeight_ = 0;
  ScreenRect display_;
  // The colour numbers the display texture was computed from and the table
  // they went through.
  std::vector<std::uint8_t> shown_;
  std::array<std::uint32_t, 16> palette_{};
  std::vector<ScaleSample> columns_, rows_;
  // One page row mixed with its neighbour, as 0xRRGGBB.
  std::vector<std::uint32_t> mixedRow_;
  std::string error_;
};

}  // namespace host
