/*
 * Works out sizes and positions from plain numbers, without state or drawing. pageRect tries
 * integerRect first in integer mode and falls back on displayRect. scaleSamples takes an
 * enlargement such as prescaleFactor gives and lists the page pixels to mix, while outputToPage
 * goes the other way, from a position to a page pixel.
 */
#include "hostWindow/screenGeometry.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace host {

ScreenRect displayRect(int width, int height) {
  ScreenRect r;
  if (width <= 0 || height <= 0) return r;
  // Tests for an output wider than 4:3 without fractions. For 1920x1080, 5760 > 4320, so the
  // height rules: 1440x1080 at x = 240.
  if (static_cast<long>(width) * 3 > static_cast<long>(height) * 4) {
    r.h = height;
    r.w = static_cast<int>(static_cast<long>(height) * 4 / 3);
  } else {
    r.w = width;
    r.h = static_cast<int>(static_cast<long>(width) * 3 / 4);
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

ScaleMode scaleModeNamed(const char* name) {
  // The null test must come first, as a string_view cannot be built from a null pointer.
  return name && std::string_view(name) == "smooth" ? ScaleMode::smooth : ScaleMode::integer;
}

ScreenRect integerRect(int width, int height, int pageWidth, int pageHeight) {
  // How far the proportions may stray from 4:3 for pixels to stay whole.
  constexpr double maxAspectError = 0.1;
  constexpr double monitorAspect = 4.0 / 3.0;
  if (width <= 0 || height <= 0 || pageWidth <= 0 || pageHeight <= 0) return {};
  // Tries the widest factor first and takes the first that fits. A 640x350 page in 1920x1080 fails
  // at 3 across, where 4 down needs 1400 rows; at 2 across the ideal is 2.74, and 3 down gives
  // 1280x1050, about 0.086 off 4:3.
  for (int across = width / pageWidth; across >= 1; --across) {
    // The vertical factor that would give 4:3 exactly, and the whole numbers
    // either side of it.
    const double ideal = across * static_cast<double>(pageWidth) / (monitorAspect * pageHeight);
    int best = 0;
    double bestError = maxAspectError;
    for (const int down : {static_cast<int>(std::floor(ideal)), static_cast<int>(std::ceil(ideal))}) {
      // Also keeps a factor of 0 out of the division below.
      if (down < 1 || static_cast<long>(down) * pageHeight > height) continue;
      const double aspect =
          across * static_cast<double>(pageWidth) / (static_cast<double>(down) * pageHeight);
      const double error = std::abs(aspect / monitorAspect - 1.0);
      if (error <= bestError) {
        best = down;
        bestError = error;
      }
    }
    if (best == 0) continue;
    ScreenRect r{0, 0, across * pageWidth, best * pageHeight};
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
  }
  return {};
}

ScreenRect pageRect(ScaleMode mode, int width, int height, int pageWidth, int pageHeight) {
  if (mode == ScaleMode::integer) {
    const ScreenRect r = integerRect(width, height, pageWidth, pageHeight);
    if (r.w > 0) return r;
  }
  return displayRect(width, height);
}

int prescaleFactor(int target, int source, int limit) {
  if (source <= 0) return 1;
  // Division rounded up: target 1500 from source 640 gives 2139 / 640 = 3.
  const int factor = (target + source - 1) / source;
  // The inner max keeps the upper bound from falling below 1, which std::clamp does not allow.
  return std::clamp(factor, 1, std::max(1, limit));
}

std::vector<ScaleSample> scaleSamples(int pageLength, int factor, int length) {
  std::vector<ScaleSample> samples(static_cast<std::size_t>(std::max(length, 0)));
  if (pageLength <= 0 || length <= 0) return samples;
  factor = std::max(factor, 1);
  const long enlarged = static_cast<long>(pageLength) * factor;
  for (int i = 0; i < length; ++i) {
    // The centre of output pixel i in enlarged pixels, in 256ths, taken from
    // the centre of the enlarged pixel before it; clamped at the edges.
    const long at = std::max((2L * i + 1) * enlarged * 256 / (2L * length) - 128, 0L);
    // For 2 page pixels, factor 1 and length 4, `at` runs 0, 64, 192, 320: the second output pixel
    // mixes in 64/256 of page pixel 1, and the last has no neighbour and takes page pixel 1 alone.
    const long lower = std::min(at / 256, enlarged - 1);
    const long weight = at % 256;
    const long upper = weight ? std::min(lower + 1, enlarged - 1) : lower;
    ScaleSample& s = samples[static_cast<std::size_t>(i)];
    // Back from enlarged to page pixels: with factor 3, enlarged pixels 4 and 5 both lie in page
    // pixel 1 and need no mixing, while 5 and 6 straddle pixels 1 and 2.
    s.first = static_cast<int>(lower / factor);
    s.second = static_cast<int>(upper / factor);
    s.weight = s.first == s.second ? 0 : static_cast<int>(weight);
  }
  return samples;
}

PagePoint outputToPage(const ScreenRect& display, int pageWidth, int pageHeight, int x, int y) {
  if (display.w <= 0 || display.h <= 0 || pageWidth <= 0 || pageHeight <= 0) return {};
  // Floor division, so that positions left of or above the display clamp to 0.
  auto scale = [](long offset, long page, long size) {
    const long scaled = offset * page;
    return scaled >= 0 ? scaled / size : -1;
  };
  // With a 640-wide page shown 1440 wide from x = 240, position 960 gives 720 * 640 / 1440 = 320.
  const long px = scale(x - display.x, pageWidth, display.w);
  const long py = scale(y - display.y, pageHeight, display.h);
  return {static_cast<int>(std::clamp<long>(px, 0, pageWidth - 1)),
          static_cast<int>(std::clamp<long>(py, 0, pageHeight - 1))};
}

ScreenRect initialWindowSize(int pageWidth, int desktopWidth, int desktopHeight) {
  const int baseW = std::max(pageWidth, 1);
  const int baseH = baseW * 3 / 4;
  // Nine tenths of the desktop leave room for window frames and panels.
  const int fit = std::min(desktopWidth * 9 / 10 / baseW, desktopHeight * 9 / 10 / baseH);
  // A 640-wide page on a 1920x1080 desktop has fit 2 and opens at 1280x960. A desktop too small
  // for factor 1 still gets the base size.
  const int factor = std::clamp(fit, 1, 2);
  return {0, 0, baseW * factor, baseH * factor};
}

}  // namespace host
