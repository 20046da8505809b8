/*
 * Holds the state of the graphics library: mode, pages, viewport, clip rectangle, last result and
 * change counter. initgraph checks driver and mode against the adapter and the mode table, then
 * setMode allocates the pages and graphdefaults resets the drawing state. Empty pages mean that
 * graphics are off; updateClip then leaves an empty rectangle, so that plot writes nothing. A
 * refused start, mode or viewport is stored with fail and read through graphresult. Changes to the
 * visible page raise generation_ before the backend is told.
 */
#include "pc/graphics.h"

#include <algorithm>

#include "pc/machine.h"

namespace pc {

namespace {

// The modes of the linked drivers.
struct ModeInfo {
  int driver, mode;
  int width, height;
  int pages;
};

// Mode numbers repeat between drivers (EGALO, VGALO and HERCMONOHI are all 0), so a row is
// identified only by driver and mode together.
constexpr ModeInfo modeTable[] = {
    {VGA, VGALO, 640, 200, 2}, {VGA, VGAMED, 640, 350, 2}, {VGA, VGAHI, 640, 480, 1},
    {EGA, EGALO, 640, 200, 2}, {EGA, EGAHI, 640, 350, 2},  {HERCMONO, HERCMONOHI, 720, 348, 2},
};

const ModeInfo* findMode(int driver, int mode) {
  for (const ModeInfo& info : modeTable) {
    if (info.driver == driver && info.mode == mode) return &info;
  }
  return nullptr;
}

// The standard 16-colour palette of the EGA, as 0xRRGGBB.
constexpr std::uint32_t egaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Whether an adapter can run a driver: a VGA also runs the EGA's modes.
bool adapterRuns(Adapter adapter, int driver) {
  switch (adapter) {
    case Adapter::vga:
      return driver == VGA || driver == EGA;
    case Adapter::ega:
      return driver == EGA;
    case Adapter::hercules:
      return driver == HERCMONO;
    case Adapter::none:
      return false;
  }
  return false;
}

}  // namespace

// Nothing is loaded and driver_ stays as it is: the call only returns a number >= 0, or stores and
// returns the error when registrationFails_ is set.
int Graphics::registerDriver(LinkedDriver driver) {
  if (registrationFails_) {
    fail(grInvalidDriver);
    return grInvalidDriver;
  }
  return driver == LinkedDriver::hercules ? HERCMONO : EGA;
}

int Graphics::registerFont(LinkedFont) {
  if (registrationFails_) {
    fail(grInvalidFont);
    return grInvalidFont;
  }
  return SMALL_FONT;
}

void Graphics::initgraph(int& driver, int& mode) {
  int chosenDriver = driver;
  int chosenMode = mode;
  // DETECT ignores the mode passed in. For a named driver the first failing check decides the
  // result: VGA with mode 7 on an EGA adapter gives grNotDetected, not grInvalidMode.
  if (driver == DETECT) {
    switch (adapter_) {
      case Adapter::vga:
        chosenDriver = VGA, chosenMode = VGAHI;
        break;
      case Adapter::ega:
        chosenDriver = EGA, chosenMode = EGAHI;
        break;
      case Adapter::hercules:
        chosenDriver = HERCMONO, chosenMode = HERCMONOHI;
        break;
      case Adapter::none:
        chosenDriver = grNotDetected;
        break;
    }
  } else if (driver != VGA && driver != EGA && driver != HERCMONO) {
    chosenDriver = grInvalidDriver;
  } else if (!adapterRuns(adapter_, driver)) {
    chosenDriver = grNotDetected;
  } else if (!findMode(driver, mode)) {
    chosenDriver = grInvalidMode;
  }
  // Driver numbers are positive and error results negative, so the sign alone tells them apart. A
  // failure leaves `mode` and any screen already open untouched.
  if (chosenDriver < 0) {
    // As the library did, a failed start hands the result back in the driver.
    driver = chosenDriver;
    fail(chosenDriver);
    return;
  }
  driver = chosenDriver;
  mode = chosenMode;
  setMode(chosenDriver, chosenMode);
  // Success clears an older failure here; setgraphmode leaves result_ as it was.
  result_ = grOk;
}

void Graphics::setgraphmode(int mode) {
  if (!active_) return fail(grNoInitGraph);
  if (!findMode(driver_, mode)) return fail(grInvalidMode);
  setMode(driver_, mode);
}

void Graphics::setMode(int driver, int mode) {
  // The pair must be in the table, since the pointer is used unchecked: initgraph and setgraphmode
  // look it up first, and the pairs DETECT picks are all listed.
  const ModeInfo& info = *findMode(driver, mode);
  driver_ = driver;
  mode_ = mode;
  width_ = info.width;
  height_ = info.height;
  // Every page starts out black, even when the same mode is set again. VGAHI, for example, gets
  // one page of 640 * 480 = 307200 bytes.
  pages_.assign(info.pages, std::vector<std::uint8_t>(static_cast<std::size_t>(width_) * height_, 0));
  activePage_ = visualPage_ = 0;
  active_ = true;
  // Must follow the assignments above: the viewport comes from the size, the clip rectangle also
  // from the pages, and the default colours from the driver.
  graphdefaults();
  ++generation_;
  notifyBackend();
}

void Graphics::closegraph() {
  if (!active_) return;
  active_ = false;
  pages_.clear();
  width_ = height_ = 0;
  activePage_ = visualPage_ = 0;
  // With the pages gone this empties the clip rectangle, so it has to come after the clear.
  updateClip();
  ++generation_;
  notifyBackend();
}

int Graphics::graphresult() {
  const int result = result_;
  result_ = grOk;
  return result;
}

const char* Graphics::grapherrormsg(int result) {
  switch (result) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "Graphics not initialized";
    case grNotDetected:
      return "Graphics hardware not detected";
    case grFileNotFound:
      return "Device driver file not found";
    case grInvalidDriver:
      return "Invalid device driver";
    case grNoLoadMem:
      return "Not enough memory to load driver";
    case grNoScanMem:
      return "Out of memory in scan fill";
    case grNoFloodMem:
      return "Out of memory in flood fill";
    case grFontNotFound:
      return "Font file not found";
    case grNoFontMem:
      return "Not enough memory to load font";
    case grInvalidMode:
      return "Invalid graphics mode for this driver";
    case grError:
      return "Graphics error";
    case grIOerror:
      return "Graphics input/output error";
    case grInvalidFont:
      return "Invalid font file";
    case grInvalidFontNum:
      return "Invalid font number";
    case grInvalidVersion:
      return "Invalid version number";
    default:
      return "Unknown graphics error";
  }
}

// Resets the drawing settings but neither the pixels nor the choice of active and visual page.
void Graphics::graphdefaults() {
  viewport_ = ViewPort{0, 0, getmaxx(), getmaxy(), true};
  updateClip();
  colour_ = getmaxcolor();
  background_ = BLACK;
  fillStyle_ = SOLID_FILL;
  fillColour_ = getmaxcolor();
  userPattern_.fill(0xFF);
  lineStyle_ = SOLID_LINE;
  linePattern_ = 0xFFFF;
  lineThickness_ = NORM_WIDTH;
  writeMode_ = COPY_PUT;
  font_ = DEFAULT_FONT;
  direction_ = HORIZ_DIR;
  charSize_ = 1;
  justifyH_ = LEFT_TEXT;
  justifyV_ = TOP_TEXT;
  cpX_ = cpY_ = 0;
}

int Graphics::getmaxcolor() const { return twoColour() ? 1 : 15; }

void Graphics::setactivepage(int page) {
  // A page out of range is ignored without setting a result; with graphics off there are no pages,
  // so every number is ignored.
  if (page >= 0 && page < pageCount()) activePage_ = page;
}

void Graphics::setvisualpage(int page) {
  if (page < 0 || page >= pageCount() || page == visualPage_) return;
  visualPage_ = page;
  ++generation_;
  notifyBackend();
}

void Graphics::setviewport(int left, int top, int right, int bottom, bool clip) {
  // These corners are absolute screen pixels, both included. With graphics off getmaxx() is -1, so
  // no rectangle passes. A refused call keeps the old viewport.
  if (left < 0 || top < 0 || right > getmaxx() || bottom > getmaxy() || left > right || top > bottom) {
    return fail(grError);
  }
  viewport_ = ViewPort{left, top, right, bottom, clip};
  updateClip();
  cpX_ = cpY_ = 0;
}

void Graphics::updateClip() {
  if (pages_.empty()) {
    clip_ = Rect{0, 0, -1, -1};
  } else if (viewport_.clip) {
    clip_ = Rect{std::max(viewport_.left, 0), std::max(viewport_.top, 0),
                 std::min(viewport_.right, getmaxx()), std::min(viewport_.bottom, getmaxy())};
  } else {
    // Without viewport clipping the screen edges still bound drawing, because plot indexes the
    // page with no other check.
    clip_ = Rect{0, 0, getmaxx(), getmaxy()};
  }
}

void Graphics::clearviewport() {
  // fillRect limits itself to the screen and not to clip_, so the viewport is cleared whether or
  // not its clipping is on.
  fillRect(Rect{viewport_.left, viewport_.top, viewport_.right, viewport_.bottom}, deviceColour(background_));
  cpX_ = cpY_ = 0;
  touched(activePage_);
}

void Graphics::cleardevice() {
  // Clears the whole active page but keeps the viewport, so the current position returns to the
  // viewport's corner, not the screen's.
  fillRect(Rect{0, 0, getmaxx(), getmaxy()}, deviceColour(background_));
  cpX_ = cpY_ = 0;
  touched(activePage_);
}

// Stored as given; deviceColour reduces it to a pixel value when something is drawn.
void Graphics::setcolor(int colour) { colour_ = colour; }

void Graphics::setwritemode(int mode) {
  // Lines know only the copy and XOR writes.
  if (mode == COPY_PUT || mode == XOR_PUT) writeMode_ = mode;
}

void Graphics::moveto(int x, int y) {
  cpX_ = x;
  cpY_ = y;
}

std::uint8_t Graphics::deviceColour(int colour) const {
  // Any non-zero colour lights a two-colour pixel, while 16-colour screens keep the low four bits:
  // colour 16 gives 1 here but 0 below.
  if (twoColour()) return colour != 0 ? 1 : 0;
  return static_cast<std::uint8_t>(colour & 0x0F);
}

std::uint8_t Graphics::pixelAt(int page, int x, int y) const {
  // Checked before the page is looked up: with graphics off the size is 0, so the call returns 0
  // and at() never throws.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pages_.at(page)[static_cast<std::size_t>(y) * width_ + x];
}

std::uint32_t Graphics::rgb(std::uint8_t value) const {
  if (twoColour()) return value != 0 ? 0xFFFFFF : 0x000000;
  return egaPalette[value & 0x0F];
}

void Graphics::touched(int page) {
  // Drawing on a hidden page is not reported; setvisualpage raises the counter when that page is
  // shown.
  if (page != visualPage_ || pages_.empty()) return;
  ++generation_;
  notifyBackend();
}

void Graphics::notifyBackend() {
  // The graphics belong to a machine, which the backend wants to see; the
  // current machine is that one whenever the program draws.
  if (Machine::hasCurrent() && &Machine::current().graphics() == this)
    backend_.screenChanged(Machine::current());
}

}  // namespace pc
