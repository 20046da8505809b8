/*
 * Shows a single line of text with an OK button and returns once it is answered, leaning on the
 * shared dialog helpers.
 */
#include <algorithm>

#include "pc/bgi.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogFrame.h"
#include "ui/dialogs/dialogTexts.h"
#include "ui/dialogs/dialogs.h"
#include "ui/display/display.h"
#include "ui/input/input.h"

namespace ui {

// Wide enough for the message and never narrower than its button.
void infoBox(const char* message) {
  const int lh = lineHeight();
  // A message 200 pixels wide gives w = 240 and, centred on w / 2, starts 20 pixels inside the
  // frame.
  const int w = std::max(pc::textwidth(message) + 40, pc::textwidth(text::text(dialogText::ok)) + 15);
  const DialogFrame frame = openDialogFrame(w, 12 * lh, text::text(dialogText::messageHint));
  pc::settextjustify(pc::CENTER_TEXT, pc::BOTTOM_TEXT);
  pc::outtextxy(frame.x1 + w / 2, frame.y1 + 5 * lh - 3, message);
  pc::settextjustify(pc::LEFT_TEXT, pc::BOTTOM_TEXT);
  showMouseCursor();
  const int ok = createOkButton(frame);
  waitForAnswer({ok, ok});
  closeDialogFrame(frame);
}

}  // namespace ui
