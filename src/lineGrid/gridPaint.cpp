#include <string>

#include "config/exchangeImage.h"
#include "lineGrid/gridConstants.h"
#include "lineGrid/lineGrid.h"
#include "pc/bgi.h"
#include "session/session.h"
#include "text/textTable.h"
#include "ui/display/display.h"

namespace lineGrid {

namespace {

using BoxPainter = void (*)(const config::ExchangeImage& image, int lineIndex, const LineBox& box, int icon);

// The icon of a line in use, or -1 for an extension whose kind has no icon;
// such a box is not drawn at all.
int iconOf(const config::ExchangeImage& image, int lineIndex) {
  if (lineIndex >= config::firstTrunkIndex) return trunkIcon;
  if (lineIndex + 1 == image.header().specialLine()) return specialLineIcon;
  const int kind = image.record(lineIndex).lineKind();
  return kind < kindCount ? firstKindIcon + kind : -1;
}

// The number in the small stroked font, vertically centred on the top edge.
void drawNumber(const LineBox& box, const std::string& number) {
  pc::setcolor(boxInk);
  pc::settextstyle(pc::SMALL_FONT, pc::HORIZ_DIR, numberFontSize);
  pc::settextjustify(pc::LEFT_TEXT, pc::CENTER_TEXT);
  pc::outtextxy(box.textX + numberOffset, box.top, number.c_str());
}

// The frame, with a gap in its top edge from 5 pixels in to `gapEnd` pixels
// in, where the number stands.
void drawFrame(const LineBox& box, int gapEnd) {
  pc::setcolor(boxInk);
  pc::line(box.left, box.top, box.left, box.bottom);
  pc::line(box.left, box.bottom, box.right, box.bottom);
  pc::line(box.right, box.top, box.right, box.bottom);
  pc::line(box.left, box.top, box.left + gapStart, box.top);
  pc::line(box.left + gapEnd, box.top, box.right, box.top);
}

// A text in the default font, ending 3 pixels left of the right edge, on
// text row `row` of the box.
void drawRightText(const LineBox& box, int row, const char* text, int colour) {
  pc::settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 1);
  pc::settextjustify(pc::RIGHT_TEXT, pc::BOTTOM_TEXT);
  pc::setcolor(colour);
  pc::outtextxy(box.right - textRightMargin, box.top + row * pc::textheight("X") + textRowOffset, text);
}

// The colour of a value's text; everything is black in the monochrome scheme.
int valueColour(int value) { return ui::colourMode() == ui::monochromeScheme ? boxInk : valueColours[value]; }

std::string targetText(int target) {
  if (target == config::record::targetNone) return text::text(textNumber::targetNone);
  if (target == config::record::targetExternal) return text::text(textNumber::targetExternal);
  return std::to_string(target);
}

void drawConfigurationBox(const config::ExchangeImage& image, int lineIndex, const LineBox& box, int icon) {
  const config::ConstLineRecord record = image.record(lineIndex);
  const bool special = icon == specialLineIcon;
  std::string number = std::to_string(config::lineNumber(lineIndex));
  int gap = gapEnd;
  if (image.hasLongFormat()) {
    number += text::text(special            ? textNumber::suffixSpecialLine
                         : record.switchB() ? textNumber::suffixSwitchOn
                                            : textNumber::suffixSwitchOff);
    if (number.size() >= wideGapLength) gap = wideGapEnd;
  }
  // The number goes on again after the frame, so that an edge never crosses
  // a number wider than its gap.
  drawNumber(box, number);
  drawFrame(box, gap);
  drawNumber(box, number);
  drawLineIcon(box.textX, box.iconY, icon);
  if (special) return;
  if (lineIndex < config::firstTrunkIndex) {
    // A class out of range has no text; a kind out of range has no box.
    const int lineClass = record.lineClass();
    if (lineClass < classCount) {
      drawRightText(box, classRow, text::text(textNumber::firstClass + lineClass), valueColour(lineClass));
    }
    const int kind = record.lineKind();
    drawRightText(box, kindRow, text::text(textNumber::firstKind + kind), valueColour(kind));
  }
  drawRightText(box, targetRow, targetText(record.target()).c_str(), valueColour(0));
}

void drawChargesBox(const config::ExchangeImage& image, int lineIndex, const LineBox& box, int icon) {
  drawNumber(box, std::to_string(config::lineNumber(lineIndex)));
  drawFrame(box, gapEnd);
  const unsigned counter = image.chargeCounter(lineIndex);
  // Counters of three digits and more need the room the icon would take.
  if (counter < counterIconLimit) drawLineIcon(box.textX, box.iconY, icon);
  drawRightText(box, counterRow, std::to_string(counter).c_str(), boxInk);
}

// Lays the grid out when anything it depends on changed, then draws the box
// of every line in use.
void paintGrid(GridLayout& grid, int width, int height, int full, BoxPainter drawBox) {
  const int scheme = ui::colourMode();
  if (full || grid.redraw || width != grid.width || height != grid.height || scheme != grid.scheme) {
    if (grid.redraw) {
      pc::setfillstyle(pc::SOLID_FILL, background);
      pc::bar(0, 0, width, height);
      grid.redraw = false;
    }
    grid.width = width;
    grid.height = height;
    if (scheme != grid.scheme) {
      grid.scheme = scheme;
      discardIcons();
    }
    layoutBoxes(grid, width, height);
  }
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  const config::ExchangeImage& image = session::Session::current().image;
  for (int i = 0; i < boxCount; ++i) {
    if (!image.lineInUse(i)) continue;
    const int icon = iconOf(image, i);
    if (icon >= 0) drawBox(image, i, grid.boxes[i], icon);
  }
}

// The line in use whose box holds (x, y), or -1.
int lineClicked(const GridLayout& grid, int x, int y) {
  const int i = boxAt(grid, x, y);
  return i >= 0 && session::Session::current().image.lineInUse(i) ? i : -1;
}

}  // namespace

void configurationPaint(int, int width, int height, int full) {
  paintGrid(LineGrid::current().configuration, width, height, full, drawConfigurationBox);
}

void chargesPaint(int, int width, int height, int full) {
  paintGrid(LineGrid::current().charges, width, height, full, drawChargesBox);
}

void configurationClick(int, int x, int y) {
  const int i = lineClicked(LineGrid::current().configuration, x, y);
  if (i >= 0) LineGrid::current().configuration.pendingLine = i;
}

void chargesClick(int, int x, int y) {
  const int i = lineClicked(LineGrid::current().charges, x, y);
  if (i >= 0) LineGrid::current().charges.pendingLine = i;
}

}  // namespace lineGrid
