/*
 * Opens and closes the centred frame that dialogs draw in, places their buttons and polls mouse
 * and keyboard for an answer. The DialogFrame that openDialogFrame returns carries the rectangle,
 * the earlier status text and the hint order, so closeDialogFrame needs that same frame to undo
 * the steps in reverse. Buttons are passed around as slots, and waitForAnswer alternates the mouse
 * and keyboard polls until one of them settles the answer.
 */
#include "ui/dialogs/dialogFrame.h"

#include <algorithm>

#include "pc/bgi.h"
#include "pc/dos.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogTexts.h"
#include "ui/dialogs/dialogs.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/windows/popupArea.h"

namespace ui {

DialogFrame centredFrame(int w, int h, int lift) {
  DialogFrame frame;
  // With getmaxx() at 639 and w at 200, x1 is 219 and x2 is 419.
  frame.x1 = (pc::getmaxx() - w) / 2;
  frame.y1 = (pc::getmaxy() - h) / 2 - lift;
  frame.x2 = frame.x1 + w;
  frame.y2 = frame.y1 + h;
  return frame;
}

DialogFrame openDialogFrame(int w, int h, const char* hint, int lift, HintOrder order) {
  DialogFrame frame = centredFrame(w, h, lift);
  frame.hintOrder = order;
  if (order == HintOrder::aroundArea) {
    hideMouseCursor();
    frame.previousStatus = showStatusHint(hint);
    showMouseCursor();
    openPopupArea(frame.x1, frame.y1, frame.x2, frame.y2);
    hideMouseCursor();
  } else {
    openPopupArea(frame.x1, frame.y1, frame.x2, frame.y2);
    hideMouseCursor();
    frame.previousStatus = showStatusHint(hint);
  }
  pc::setcolor(schemeColour(slot::dialogText));
  pc::settextjustify(pc::LEFT_TEXT, pc::BOTTOM_TEXT);
  return frame;
}

void closeDialogFrame(const DialogFrame& frame) {
  const bool around = frame.hintOrder == HintOrder::aroundArea;
  if (around) closePopupArea(frame.x1, frame.y1, frame.y2);
  hideMouseCursor();
  showStatusHint(frame.previousStatus);
  showMouseCursor();
  if (!around) closePopupArea(frame.x1, frame.y1, frame.y2);
}

const char* showStatusHint(const char* text) {
  // The frame keeps only this pointer, so the earlier text must stay in place until
  // closeDialogFrame shows it again.
  const char* previous = getStatusText();
  setStatusText(text);
  redrawStatusLine();
  return previous;
}

void redrawStatusLine() {
  const Dialogs& dialogs = Dialogs::current();
  if (dialogs.drawStatusLineHook) dialogs.drawStatusLineHook();
}

int buttonRowTop(const DialogFrame& frame) { return frame.y2 - buttonRowLines * lineHeight(); }

int createOkButton(const DialogFrame& frame) {
  const char* label = text::text(dialogText::ok);
  const int width = pc::textwidth(label);
  return createButton(frame.x1 + frame.width() / 2 - width / 2, buttonRowTop(frame), width, label, 0);
}

int buttonPairWidth(const char* first, const char* second, const ButtonPairPlacement& placement) {
  return std::max(pc::textwidth(first), pc::textwidth(second)) + placement.padding;
}

ButtonPair createButtonPair(const DialogFrame& frame, const char* first, const char* second,
                            const ButtonPairPlacement& placement) {
  const int width = buttonPairWidth(first, second, placement);
  const int middle = frame.x1 + frame.width() / 2;
  const int top = placement.topAboveBottom ? frame.y2 - *placement.topAboveBottom : buttonRowTop(frame);
  ButtonPair pair;
  // With a width of 60 and a gap of 10, the left button starts 70 pixels before the middle and the
  // right one 10 after it.
  pair.first = createButton(middle - width - placement.gap, top, width, first, 0);
  pair.second = createButton(middle + placement.gap, top, width, second, 0);
  return pair;
}

int pollDialogButtons(const int* slots, int count) {
  int x = 0, y = 0, buttons = 0;
  pollMouse(x, y, buttons);
  if (buttons == 0) return -1;
  int chosen = -1;
  for (int i = 0; i < count; ++i) {
    if (slots[i] < 0) continue;
    // pressButton stands first in the condition so that the remaining slots are still tried after
    // a hit; the first hit keeps its place as the result.
    if (pressButton(slots[i], x, y) && chosen < 0) chosen = i;
  }
  return chosen;
}

int readDialogKey() {
  if (!keyAvailable()) return noDialogKey;
  const int key = readKey();
  if (key != 0) return key;
  // Left unread, this code would come back on the next poll as an ordinary character.
  readKey();  // the scan code of an extended key
  return noDialogKey;
}

void flashButton(int slot) {
  if (slot >= 0) drawButton(slot, 1);
  pc::delay(flashMilliseconds);
  if (slot >= 0) drawButton(slot, 0);
}

int waitForAnswer(const ButtonPair& buttons) {
  const int slots[] = {buttons.first, buttons.second};
  // A lone button is polled once and gives 1, yet Escape still flashes it and gives 0.
  const int count = buttons.first == buttons.second ? 1 : 2;
  for (;;) {
    const int hit = pollDialogButtons(slots, count);
    if (hit >= 0) return hit == 0 ? 1 : 0;
    const int key = readDialogKey();
    if (key == enterKey) {
      flashButton(buttons.first);
      return 1;
    }
    if (key == escapeKey) {
      flashButton(buttons.second);
      return 0;
    }
  }
}

}  // namespace ui
