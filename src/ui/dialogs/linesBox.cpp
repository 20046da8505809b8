/*
 * Shows several fixed-size text lines inside an inner frame, with an OK button below, and returns
 * once it is answered.
 */
#include "pc/bgi.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogFrame.h"
#include "ui/dialogs/dialogTexts.h"
#include "ui/dialogs/dialogs.h"
#include "ui/display/display.h"
#include "ui/input/input.h"

namespace ui {

namespace {
// The lines box stands this much higher than centred.
constexpr int linesBoxLift = 5;
}  // namespace

void linesBox(const char (*lines)[linesBoxLineSize], int count, int width) {
  const int lh = lineHeight();
  const int charWidth = pc::textwidth("X");
  const int charHeight = pc::textheight("X");
  // The width counts characters as wide as "X" and the lines are not measured, so a longer line
  // can run past the inner frame.
  const DialogFrame frame = openDialogFrame(width * charWidth + 30, (count + 6) * lh + 20,
                                            text::text(dialogText::messageHint), linesBoxLift);
  const int x1 = frame.x1, y1 = frame.y1, x2 = frame.x2;

  // The inner frame, its left and top edges doubled.
  const int frameBottom = y1 + count * charHeight + 28;
  pc::rectangle(x1 + 10, y1 + 9, x2 - 10, frameBottom);
  pc::line(x1 + 11, y1 + 9, x1 + 11, frameBottom);
  pc::line(x1 + 10, y1 + 10, x2 - 10, y1 + 10);

  pc::settextjustify(pc::LEFT_TEXT, pc::CENTER_TEXT);
  for (int k = 0; k < count; ++k) pc::outtextxy(x1 + 15, y1 + 20 + k * charHeight, lines[k]);
  pc::settextjustify(pc::LEFT_TEXT, pc::BOTTOM_TEXT);
  showMouseCursor();
  const int ok = createOkButton(frame);
  waitForAnswer({ok, ok});
  closeDialogFrame(frame);
}

}  // namespace ui
