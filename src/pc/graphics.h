#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/backend.h"

namespace pc {

// Constants of the graphics library, with the names programs use.
enum : int { DETECT = 0, EGA = 3, HERCMONO = 7, VGA = 9 };
enum : int { EGALO = 0, EGAHI = 1, HERCMONOHI = 0, VGALO = 0, VGAMED = 1, VGAHI = 2 };
enum : int {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grNoScanMem = -6,
  grNoFloodMem = -7,
  grFontNotFound = -8,
  grNoFontMem = -9,
  grInvalidMode = -10,
  grError = -11,
  grIOerror = -12,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
  grInvalidVersion = -18,
};
enum : int {
  BLACK,
  BLUE,
  GREEN,
  CYAN,
  RED,
  MAGENTA,
  BROWN,
  LIGHTGRAY,
  DARKGRAY,
  LIGHTBLUE,
  LIGHTGREEN,
  LIGHTCYAN,
  LIGHTRED,
  LIGHTMAGENTA,
  YELLOW,
  WHITE
};
enum : int {
  EMPTY_FILL,
  SOLID_FILL,
  LINE_FILL,
  LTSLASH_FILL,
  SLASH_FILL,
  BKSLASH_FILL,
  LTBKSLASH_FILL,
  HATCH_FILL,
  XHATCH_FILL,
  INTERLEAVE_FILL,
  WIDE_DOT_FILL,
  CLOSE_DOT_FILL,
  USER_FILL
};
enum : int { SOLID_LINE, DOTTED_LINE, CENTER_LINE, DASHED_LINE, USERBIT_LINE };
enum : int { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum : int { COPY_PUT, XOR_PUT, OR_PUT, AND_PUT, NOT_PUT };
enum : int { DEFAULT_FONT = 0, SMALL_FONT = 2 };
enum : int { HORIZ_DIR = 0, VERT_DIR = 1 };
enum : int { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2 };

// The drivers and the font linked into the program, for registration.
enum class LinkedDriver { egaVga, hercules };
enum class LinkedFont { small };

struct ViewPort {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool clip = true;
};

// The graphics adapter and the library on top of it. Pixels are colour
// numbers, one byte each, on one or more pages; the visible page is what the
// screen shows. All coordinates given to drawing calls are relative to the
// viewport; with clipping on, nothing is drawn outside it.
class Graphics {
 public:
  explicit Graphics(Backend& backend, Adapter adapter) : backend_(backend), adapter_(adapter) {}

  // Set-up.
  int registerDriver(LinkedDriver driver);  // >= 0, or a negative result
  int registerFont(LinkedFont font);
  void setRegistrationFails(bool fails) { registrationFails_ = fails; }
  // DETECT picks the adapter's driver and best mode. On failure the driver
  // comes back as the (negative) result and graphics stay off.
  void initgraph(int& driver, int& mode);
  void setgraphmode(int mode);
  int getgraphmode() const { return mode_; }
  int getdriver() const { return driver_; }
  // Ends graphics: the pages are gone until the next initgraph.
  void closegraph();
  bool active() const { return active_; }
  int graphresult();  // the last result; reading resets it to grOk
  static const char* grapherrormsg(int result);
  void graphdefaults();

  // Screen.
  int getmaxx() const { return width_ - 1; }
  int getmaxy() const { return height_ - 1; }
  int getmaxcolor() const;
  int pageCount() const { return static_cast<int>(pages_.size()); }
  void setactivepage(int page);
  void setvisualpage(int page);
  int activePage() const { return activePage_; }
  int visualPage() const { return visualPage_; }

  // State.
  void setviewport(int left, int top, int right, int bottom, bool clip);
  ViewPort getviewsettings() const { return viewport_; }
  void clearviewport();
  void cleardevice();
  void setcolor(int colour);
  int getcolor() const { return colour_; }
  // The colour that clearing and empty fill patterns write.
  void setbkcolor(int colour) { background_ = colour; }
  void setfillstyle(int pattern, int colour);
  void setfillpattern(const std::uint8_t pattern[8], int colour);
  void setlinestyle(int style, std::uint16_t pattern, int thickness);
  void setwritemode(int mode);
  void moveto(int x, int y);
  int getx() const { return cpX_; }
  int gety() const { return cpY_; }

  // Drawing. Lines and rectangles use the line style and the write mode;
  // bars use the fill and ignore the write mode; putpixel ignores both.
  void putpixel(int x, int y, int colour);
  int getpixel(int x, int y) const;
  void line(int x1, int y1, int x2, int y2);
  void lineto(int x, int y);
  void rectangle(int left, int top, int right, int bottom);
  void bar(int left, int top, int right, int bottom);

  // Text, in the current colour, always copied.
  void settextstyle(int font, int direction, int size);
  void settextjustify(int horizontal, int vertical);
  int textwidth(const char* text) const;
  int textheight(const char* text) const;
  void outtextxy(int x, int y, const char* text);
  void outtext(const char* text);

  // Image blocks: a 16-bit width - 1, a 16-bit height - 1, then the rows, each
  // row its colour planes (four, or one on a two-colour screen), a bit per
  // pixel, leftmost pixel in the high bit; then two spare bytes, so that a
  // block is exactly imagesize bytes.
  unsigned imagesize(int left, int top, int right, int bottom) const;
  void getimage(int left, int top, int right, int bottom, void* block) const;
  void putimage(int left, int top, const void* block, int op);

  // For backends and tests: a page's pixels, row by row, width() per row.
  int width() const { return width_; }
  int height() const { return height_; }
  const std::uint8_t* page(int index) const { return pages_.at(index).data(); }
  std::uint8_t pixelAt(int page, int x, int y) const;
  // The RGB colour of a pixel value on this screen (0xRRGGBB).
  std::uint32_t rgb(std::uint8_t value) const;
  // Counts every change of what the visible page shows; a backend presents
  // only when it moved. Backend::screenChanged is called once per call that
  // changed it, never per pixel.
  std::uint64_t generation() const { return generation_; }

 private:
  // A rectangle in absolute screen pixels, both corners included.
  struct Rect {
    int left, top, right, bottom;
  };
  // How a line is drawn: its 16-bit pattern (high bit first) and width.
  struct Pen {
    std::uint8_t colour;
    int writeMode;
    std::uint16_t pattern;
    bool thick;
  };

  void setMode(int driver, int mode);
  void fail(int result) { result_ = result; }
  bool twoColour() const { return driver_ == HERCMONO; }
  int planes() const { return twoColour() ? 1 : 4; }
  // The pixel value a colour number draws on this screen.
  std::uint8_t deviceColour(int colour) const;
  void updateClip();
  // Plots an absolute pixel with a pixel value, clipped to the viewport.
  void plot(int x, int y, std::uint8_t value, int writeMode);
  // Draws an absolute line; `skipEnds` leaves out its first and last pixel
  // while keeping the pattern's phase.
  void drawLine(int x1, int y1, int x2, int y2, const Pen& pen, bool skipEnds = false);
  void fillRect(Rect r, std::uint8_t value);
  const std::uint8_t* fillPattern() const;
  void drawText(int x, int y, const char* text);
  // The visible page changed when `page` is the visible one.
  void touched(int page);
  void notifyBackend();

  Backend& backend_;
  Adapter adapter_;
  bool registrationFails_ = false;
  bool active_ = false;
  int result_ = grOk;
  int driver_ = 0, mode_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<std::vector<std::uint8_t>> pages_;
  int activePage_ = 0, visualPage_ = 0;
  ViewPort viewport_;
  Rect clip_{0, 0, -1, -1};  // where drawing may write; empty without graphics
  int colour_ = WHITE, background_ = BLACK;
  int fillStyle_ = SOLID_FILL, fillColour_ = WHITE;
  std::array<std::uint8_t, 8> userPattern_{};
  int lineStyle_ = SOLID_LINE, lineThickness_ = NORM_WIDTH;
  std::uint16_t linePattern_ = 0xFFFF;
  int writeMode_ = COPY_PUT;
  int cpX_ = 0, cpY_ = 0;
  int font_ = DEFAULT_FONT, direction_ = HORIZ_DIR, charSize_ = 1;
  int justifyH_ = LEFT_TEXT, justifyV_ = TOP_TEXT;
  std::uint64_t generation_ = 0;
};

inline void Graphics::plot(int x, int y, std::uint8_t value, int writeMode) {
  if (x < clip_.left || x > clip_.right || y < clip_.top || y > clip_.bottom) return;
  std::uint8_t& pixel = pages_[activePage_][static_cast<std::size_t>(y) * width_ + x];
  pixel = writeMode == XOR_PUT ? pixel ^ value : value;
}

}  // namespace pc
