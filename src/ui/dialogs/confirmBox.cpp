/*
 * Asks a yes/no question in a modal frame, drawing the text while the pointer is hidden and
 * creating the buttons only once it shows again.
 */
#include "pc/bgi.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogFrame.h"
#include "ui/dialogs/dialogTexts.h"
#include "ui/dialogs/dialogs.h"
#include "ui/display/display.h"
#include "ui/input/input.h"

namespace ui {

int confirmBox(const char* question) {
  const int lh = lineHeight();
  const int textWidth = pc::textwidth(question);
  // The extra 80 pixels leave 40 on either side of the question.
  const int w = textWidth + 80;
  const DialogFrame frame = openDialogFrame(w, 10 * lh, text::text(dialogText::questionHint));
  pc::outtextxy(frame.x1 + (w - textWidth) / 2, frame.y1 + 5 * lh - 9, question);
  showMouseCursor();
  const ButtonPair buttons = createButtonPair(frame, text::text(dialogText::yes), text::text(dialogText::no));
  const int answer = waitForAnswer(buttons);
  closeDialogFrame(frame);
  return answer;
}

}  // namespace ui
