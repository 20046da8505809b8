#pragma once

#include <vector>

namespace host {

// How the page is laid out in the window. The page is shown at 4:3 whatever
// its pixel count (a 640x350 page has tall pixels, as on its monitor):
// first enlarged by whole numbers with nearest sampling, which keeps pixels
// crisp, then stretched smoothly by less than one step to the final size.
struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct PagePoint {
  int x = 0, y = 0;
  friend bool operator==(const PagePoint&, const PagePoint&) = default;
};

// The largest 4:3 rectangle centred in an output of `width` x `height`.
ScreenRect displayRect(int width, int height);

// How the page fills the output: every page pixel a block of whole output
// pixels, or stretched smoothly to the largest 4:3 rectangle.
enum class ScaleMode { integer, smooth };

// The mode a setting names ("integer" or "smooth"); anything else, or none,
// is integer.
ScaleMode scaleModeNamed(const char* name);

// The largest page rectangle, centred in an output of `width` x `height`,
// in which each page pixel is `w / pageWidth` by `h / pageHeight` output
// pixels, whole numbers both. The proportions stay within a tenth of 4:3
// (exactly 4:3 for a page of square pixels; a 350-line page has tall pixels
// that whole numbers can only come near). Empty (w == 0) when not even
// factors of 1 fit that way.
ScreenRect integerRect(int width, int height, int pageWidth, int pageHeight);

// Where the page is shown in an output of `width` x `height`: the integer
// rectangle in integer mode when there is one, otherwise the 4:3 display
// rectangle.
ScreenRect pageRect(ScaleMode mode, int width, int height, int pageWidth, int pageHeight);

// The whole-number enlargement of `source` pixels towards `target` pixels:
// the smallest that reaches the target, at least 1 and at most `limit`.
int prescaleFactor(int target, int source, int limit);

// Where one output pixel takes its colour along one axis, in page pixels:
// from `first`, mixed with `second` by `weight` 256ths. Invariant: `first`
// and `second` are the same or neighbours, and `weight` is 0 when they are
// the same.
struct ScaleSample {
  int first = 0, second = 0, weight = 0;
  friend bool operator==(const ScaleSample&, const ScaleSample&) = default;
};

// The samples of `length` output pixels along an axis of `pageLength` page
// pixels: the page enlarged `factor` times with nearest sampling, then
// stretched linearly to `length`, each output pixel taken at its centre.
// Mixing happens only where the enlarged picture passes from one page pixel
// to the next, so the picture stays crisp.
std::vector<ScaleSample> scaleSamples(int pageLength, int factor, int length);

// The page pixel under output position (x, y) when the page of
// `pageWidth` x `pageHeight` is shown in `display`; positions outside the
// display give the nearest edge pixel.
PagePoint outputToPage(const ScreenRect& display, int pageWidth, int pageHeight, int x, int y);

// The window size to open for a page `pageWidth` wide on a desktop of
// `desktopWidth` x `desktopHeight`: 4:3, at most twice the page width, and
// leaving a margin on the desktop.
ScreenRect initialWindowSize(int pageWidth, int desktopWidth, int desktopHeight);

}  // namespace host
