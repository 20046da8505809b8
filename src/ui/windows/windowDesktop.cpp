#include <array>

#include "pc/bgi.h"
#include "ui/display/display.h"
#include "ui/windows/windowAccess.h"
#include "ui/windows/windowManager.h"

namespace ui {

using namespace windowAccess;

namespace {

constexpr int maxSpans = 50;

// The two halves of the monochrome checkerboard: alternate pixels of a line.
constexpr unsigned evenPixels = 0xAAAA;
constexpr unsigned oddPixels = 0x5555;

struct Span {
  int start, end;
};

// The free stretches of one scan line, left to right, both ends included.
class SpanList {
 public:
  void reset(int start, int end) {
    count_ = 0;
    add({start, end});
  }

  // Removes [left, right] from every span.
  void cut(int left, int right) {
    std::array<Span, maxSpans> before = spans_;
    const int n = count_;
    count_ = 0;
    for (int k = 0; k < n; ++k) {
      const Span s = before[k];
      const bool startInside = s.start >= left && s.start <= right;
      const bool endInside = s.end >= left && s.end <= right;
      if (startInside && endInside) continue;
      if (s.start < left && s.end > right) {
        add({s.start, left - 1});
        add({right + 1, s.end});
      } else if (!startInside && endInside) {
        add({s.start, left - 1});
      } else if (startInside) {
        add({right + 1, s.end});
      } else {
        add(s);
      }
    }
  }

  int size() const { return count_; }
  const Span& operator[](int k) const { return spans_[k]; }

 private:
  // A list holds at most maxSpans spans; any further one is not drawn.
  void add(Span s) {
    if (count_ < maxSpans) spans_[count_++] = s;
  }

  std::array<Span, maxSpans> spans_{};
  int count_ = 0;
};

bool onRows(const WindowRecord& r, int y) { return y >= r.frameTop && y <= r.frameBottom; }

// Whether some open window's frame begins or ends between line y - 1 and y.
bool edgeBetween(int y) {
  for (int j = 0; j < windowCount(); ++j) {
    if (isOpen(j) && onRows(record(j), y) != onRows(record(j), y - 1)) return true;
  }
  return false;
}

void freeSpans(SpanList& spans, int y) {
  spans.reset(0, pc::getmaxx());
  for (int j = 0; j < windowCount(); ++j) {
    if (isOpen(j) && onRows(record(j), y)) spans.cut(record(j).frameLeft, record(j).frameRight);
  }
}

void drawSpan(const Span& s, int y, int colour, unsigned pattern) {
  pc::setlinestyle(pc::USERBIT_LINE, pattern, pc::NORM_WIDTH);
  pc::setcolor(colour);
  pc::line(s.start, y, s.end, y);
}

}  // namespace

// Spans are recomputed only at the lines where a window edge begins or ends,
// so that the desktop under the windows is never painted.
void drawDesktopBackground() {
  const bool checkerboard = colourMode() == monochromeScheme;
  const int top = desktopArea().top;
  SpanList spans;
  if (!checkerboard) {
    pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
    pc::setcolor(schemeColour(slot::desktop));
  }
  for (int y = top; y <= desktopArea().bottom; ++y) {
    if (y == top || edgeBetween(y)) freeSpans(spans, y);
    for (int k = 0; k < spans.size(); ++k) {
      if (!checkerboard) {
        pc::line(spans[k].start, y, spans[k].end, y);
      } else if (y % 2 == 0) {
        drawSpan(spans[k], y, pc::BLACK, evenPixels);
        drawSpan(spans[k], y, pc::WHITE, oddPixels);
      } else {
        drawSpan(spans[k], y, pc::BLACK, oddPixels);
        drawSpan(spans[k], y, pc::WHITE, evenPixels);
      }
    }
  }
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
}

}  // namespace ui
