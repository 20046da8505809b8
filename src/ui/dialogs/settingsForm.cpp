#include "ui/dialogs/settingsForm.h"

#include <algorithm>
#include <cstdio>

#include "pc/bgi.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogTexts.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/windows/popupArea.h"

namespace ui {

namespace {

// The status hint: TEXT 433, the row count, TEXT 434.
constexpr int hintBeforeCount = 433;
constexpr int hintAfterCount = 434;

const char* valueOf(const FormRow& row) { return row.value ? row.value : ""; }

// The bottom of row k's texts.
int rowBaseline(const SettingsForm& form, int k) {
  return (pc::textheight("X") + 8) * (k + 1) + form.frame.y1 + 20;
}

// Clears the value column of row k up to its button and writes the value.
// The caller hides the mouse cursor around it.
void drawValue(const SettingsForm& form, int k) {
  const int y = rowBaseline(form, k);
  pc::setfillstyle(pc::SOLID_FILL, schemeColour(slot::dialogBackground));
  pc::bar(form.valueX, y - pc::textheight("X"), form.rowButtonX - 1, y);
  pc::setcolor(schemeColour(slot::valueText));
  pc::settextjustify(pc::LEFT_TEXT, pc::BOTTOM_TEXT);
  pc::outtextxy(form.valueX, y, valueOf(form.rows[k]));
}

// The columns: labels as wide as the widest, values after them, buttons at
// the right. A form wider than the screen narrows the label column, so that
// long labels may run under the values.
void layOut(SettingsForm& form, int buttonWidth) {
  int labelW = 0, contentW = 0;
  for (int k = 0; k < form.rowCount; ++k) {
    labelW = std::max(labelW, pc::textwidth(form.rows[k].label));
    contentW = std::max(contentW, pc::textwidth(valueOf(form.rows[k])) + labelW);
  }
  int w = contentW + buttonWidth + 100;
  const int h = (pc::textheight("X") + 8) * (form.rowCount + 3) + 10;
  if (w > pc::getmaxx()) {
    labelW -= w - pc::getmaxx() - 6;
    w = pc::getmaxx() - 6;
  }
  form.frame = centredFrame(w, h);
  const int changeWidth = pc::textwidth(text::text(dialogText::change));
  form.labelX = form.frame.x1 + 35;
  form.valueX = form.labelX + labelW + 10;
  form.rowButtonWidth = changeWidth + 15;
  form.rowButtonX = form.frame.x2 - changeWidth - 31;
}

void drawContent(const SettingsForm& form, const char* title) {
  const DialogFrame& f = form.frame;
  const int th = pc::textheight("X");
  pc::setcolor(schemeColour(slot::dialogText));
  pc::settextjustify(pc::LEFT_TEXT, pc::BOTTOM_TEXT);
  pc::outtextxy(f.x1 + 15, f.y1 + th + 10, title);
  pc::line(f.x1 + 5, f.y1 + th + 13, f.x2 - 5, f.y1 + th + 13);
  for (int k = 0; k < form.drawnRows; ++k) {
    const int y = rowBaseline(form, k);
    char number[12];  // any int
    std::snprintf(number, sizeof number, "%d", k + 1);
    pc::setcolor(schemeColour(slot::dialogText));
    pc::settextjustify(pc::LEFT_TEXT, pc::BOTTOM_TEXT);
    pc::outtextxy(f.x1 + 15, y, number);
    pc::outtextxy(form.labelX, y, form.rows[k].label);
    drawValue(form, k);
  }
  pc::setcolor(pc::BLACK);
  pc::line(f.x1 + 5, f.y2 - 32, f.x2 - 5, f.y2 - 32);
}

void closeForm(SettingsForm& form) {
  closePopupArea(form.frame.x1, form.frame.y1, form.frame.y2);
  hideMouseCursor();
  setStatusText(form.frame.previousStatus);
  redrawStatusLine();
  showMouseCursor();
  // The push buttons went with the last pop-up area, or go when it closes.
  form.rows = {};
  form.rowCount = form.drawnRows = 0;
  form.okButton = form.cancelButton = -1;
  form.open = false;
}

}  // namespace

int addFormRow(const char* label, const char* value, FormAction action) {
  SettingsForm& form = SettingsForm::current();
  if (!label || label[0] == '\0' || form.rowCount >= formRowLimit) return -1;
  const int k = form.rowCount++;
  form.rows[k] = FormRow{label, value, action, -1};
  return k;
}

void openSettingsForm(const char* title) {
  SettingsForm& form = SettingsForm::current();
  if (form.open) return;
  const char* ok = text::text(dialogText::ok);
  const char* cancel = text::text(dialogText::cancel);
  const int bw = std::max(pc::textwidth(cancel), pc::textwidth(ok)) + 15;
  layOut(form, bw);
  form.drawnRows = form.rowCount;
  form.open = true;

  std::snprintf(form.hint.data(), form.hint.size(), "%s%d%s", text::text(hintBeforeCount), form.rowCount,
                text::text(hintAfterCount));
  form.frame.previousStatus = getStatusText();
  hideMouseCursor();
  setStatusText(form.hint.data());
  redrawStatusLine();
  showMouseCursor();

  const DialogFrame& f = form.frame;
  openPopupArea(f.x1, f.y1, f.x2, f.y2);
  hideMouseCursor();
  drawContent(form, title);
  showMouseCursor();
  for (int k = 0; k < form.drawnRows; ++k) {
    FormRow& row = form.rows[k];
    if (row.button < 0) {
      row.button = createButton(form.rowButtonX, rowBaseline(form, k) - 11, form.rowButtonWidth,
                                text::text(dialogText::change), 1);
    }
  }
  const int middle = f.x1 + f.width() / 2;
  form.okButton = createButton(middle - bw - 10, f.y2 - 27, bw, ok, 0);
  form.cancelButton = createButton(middle + 10, f.y2 - 27, bw, cancel, 0);
}

int pollSettingsForm() {
  SettingsForm& form = SettingsForm::current();
  if (!form.open) return formCancelled;
  bool ok = false, cancel = false;
  int x = 0, y = 0, buttons = 0;
  pollMouse(x, y, buttons);
  if (buttons != 0) {
    ok = pressButton(form.okButton, x, y) != 0;
    cancel = pressButton(form.cancelButton, x, y) != 0;
    for (int k = 0; k < form.rowCount; ++k) {
      const FormRow& row = form.rows[k];
      if (pressButton(row.button, x, y) && row.action) row.action(k);
    }
  }
  // One character a step: an extended key's leading 0 matches nothing and
  // its code is read at the next step like an ordinary character.
  if (keyAvailable()) {
    const int key = readKey();
    if (key == enterKey) {
      ok = true;
      flashButton(form.okButton);
    } else if (key == escapeKey) {
      cancel = true;
      flashButton(form.cancelButton);
    } else if (key >= '1' && key < '1' + std::min<int>(form.rowCount, formRowLimit)) {
      const int k = key - '1';
      flashButton(form.rows[k].button);
      if (form.rows[k].action) form.rows[k].action(k);
    }
  }
  if (!ok && !cancel) return formUndecided;
  closeForm(form);
  return ok ? formOk : formCancelled;
}

void setFormRowValue(int k, const char* value) {
  SettingsForm& form = SettingsForm::current();
  if (k < 0 || k >= form.rowCount) return;
  form.rows[k].value = value;
  if (!form.open || k >= form.drawnRows) return;
  hideMouseCursor();
  drawValue(form, k);
  showMouseCursor();
}

}  // namespace ui
