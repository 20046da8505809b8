#include "pc/bgi.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogFrame.h"
#include "ui/dialogs/dialogTexts.h"
#include "ui/dialogs/dialogs.h"
#include "ui/display/display.h"
#include "ui/input/input.h"

namespace ui {

namespace {

// The message is centred both ways a little above the box's middle.
void drawStatusMessage(const Dialogs& d, const char* message) {
  pc::setcolor(schemeColour(slot::dialogText));
  pc::settextjustify(pc::CENTER_TEXT, pc::CENTER_TEXT);
  pc::outtextxy(d.statusX1 + (d.statusX2 - d.statusX1) / 2, d.statusY1 + (d.statusY2 - d.statusY1) / 2 - 2,
                message);
  pc::settextjustify(pc::LEFT_TEXT, pc::BOTTOM_TEXT);
}

DialogFrame frameOf(const Dialogs& d) {
  DialogFrame frame;
  frame.x1 = d.statusX1;
  frame.y1 = d.statusY1;
  frame.x2 = d.statusX2;
  frame.y2 = d.statusY2;
  frame.previousStatus = d.statusBoxPreviousText;
  return frame;
}

}  // namespace

// A second open while one is open only changes the message, so that the
// pop-up areas stay paired.
void openStatusBox(const char* message) {
  Dialogs& d = Dialogs::current();
  if (d.statusBoxOpen) {
    updateStatusBox(message);
    return;
  }
  const DialogFrame frame =
      openDialogFrame(pc::textwidth(message) + 80, 6 * lineHeight(), text::text(dialogText::statusBoxHint));
  d.statusBoxOpen = true;
  d.statusX1 = frame.x1;
  d.statusY1 = frame.y1;
  d.statusX2 = frame.x2;
  d.statusY2 = frame.y2;
  d.statusBoxPreviousText = frame.previousStatus;
  drawStatusMessage(d, message);
  showMouseCursor();
}

// The box keeps its size: a longer message runs past its edges.
void updateStatusBox(const char* message) {
  const Dialogs& d = Dialogs::current();
  if (!d.statusBoxOpen) return;
  hideMouseCursor();
  pc::setfillstyle(pc::SOLID_FILL, pc::WHITE);
  pc::bar(d.statusX1 + 4, d.statusY1 + 4, d.statusX2 - 4, d.statusY2 - 4);
  drawStatusMessage(d, message);
  showMouseCursor();
}

void closeStatusBox() {
  Dialogs& d = Dialogs::current();
  if (!d.statusBoxOpen) return;
  d.statusBoxOpen = false;
  closeDialogFrame(frameOf(d));
}

}  // namespace ui
