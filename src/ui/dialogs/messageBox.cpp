#include <algorithm>

#include "pc/bgi.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogFrame.h"
#include "ui/dialogs/dialogTexts.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/messageBoxIcon.h"
#include "ui/display/display.h"
#include "ui/input/input.h"

namespace ui {

namespace {

// The icon's top-left corner lies this far inside the box.
constexpr int iconInset = 20;

// Both message boxes: the frame is open and the lines are drawn. Adds the
// icon and the OK button, beeps and waits for the answer. The tick stays
// suppressed until the box is closed.
void finishMessageBox(const DialogFrame& frame) {
  drawWarningIcon(frame.x1 + iconInset, frame.y1 + iconInset);
  showMouseCursor();
  const int ok = createOkButton(frame);
  beep();
  waitForAnswer({ok, ok});
  closeDialogFrame(frame);
  setTickSuppressed(false);
}

}  // namespace

void messageBox(const char* message) {
  setTickSuppressed(true);
  const int lh = lineHeight();
  const int textWidth = pc::textwidth(message);
  const DialogFrame frame = openDialogFrame(textWidth + 80, 12 * lh, text::text(dialogText::messageHint));
  pc::outtextxy(frame.x2 - textWidth - 23, frame.y1 + 5 * lh - 3, message);
  finishMessageBox(frame);
}

void messageBox3(const char* line1, const char* line2, const char* line3) {
  setTickSuppressed(true);
  const int lh = lineHeight();
  const int widest = std::max({pc::textwidth(line1), pc::textwidth(line2), pc::textwidth(line3)});
  const DialogFrame frame = openDialogFrame(widest + 80, 15 * lh, text::text(dialogText::messageHint));
  const char* lines[] = {line1, line2, line3};
  for (int k = 0; k < 3; ++k) pc::outtextxy(frame.x1 + 50, frame.y1 + (5 + k) * lh - 3, lines[k]);
  finishMessageBox(frame);
}

}  // namespace ui
