#include "ui/dialogs/settingsForm.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "pc/bgi.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogTexts.h"
#include "ui/display/display.h"
#include "ui/input/input.h"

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

// The form's size for its rows and the width of its label column: labels as
// wide as the widest, values after them, buttons at the right. A form wider
// than the screen narrows the label column, so that long labels may run
// under the values.
struct FormSize {
  int w = 0;
  int h = 0;
  int labelWidth = 0;
};

FormSize measure(const SettingsForm& form, int buttonWidth) {
  FormSize size;
  int contentW = 0;
  for (int k = 0; k < form.rowCount; ++k) {
    size.labelWidth = std::max(size.labelWidth, pc::textwidth(form.rows[k].label));
    contentW = std::max(contentW, pc::textwidth(valueOf(form.rows[k])) + size.labelWidth);
  }
  size.w = contentW + buttonWidth + 100;
  size.h = (pc::textheight("X") + 8) * (form.rowCount + 3) + 10;
  if (size.w > pc::getmaxx()) {
    size.labelWidth -= size.w - pc::getmaxx() - 6;
    size.w = pc::getmaxx() - 6;
  }
  return size;
}

// The columns inside the form's frame.
void placeColumns(SettingsForm& form, int labelWidth) {
  const int changeWidth = pc::textwidth(text::text(dialogText::change));
  form.labelX = form.frame.x1 + 35;
  form.valueX = form.labelX + labelWidth + 10;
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

// OK and Cancel stand lower than in the other dialogs and a little
// narrower, under the line that closes the rows, with the same gap.
const ButtonPairPlacement formButtons{.topAboveBottom = 27, .padding = 15};

void closeForm(SettingsForm& form) {
  closeDialogFrame(form.frame);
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
  form.rows[k] = FormRow{label, value, std::move(action), -1};
  return k;
}

void openSettingsForm(const char* title) {
  SettingsForm& form = SettingsForm::current();
  if (form.open) return;
  const char* ok = text::text(dialogText::ok);
  const char* cancel = text::text(dialogText::cancel);
  const FormSize size = measure(form, buttonPairWidth(ok, cancel, formButtons));
  form.drawnRows = form.rowCount;
  form.open = true;

  // The hint goes up before the area opens, and comes down after it closed.
  std::snprintf(form.hint.data(), form.hint.size(), "%s%d%s", text::text(hintBeforeCount), form.rowCount,
                text::text(hintAfterCount));
  form.frame = openDialogFrame(size.w, size.h, form.hint.data(), 0, HintOrder::aroundArea);
  placeColumns(form, size.labelWidth);
  drawContent(form, title);
  showMouseCursor();
  for (int k = 0; k < form.drawnRows; ++k) {
    FormRow& row = form.rows[k];
    if (row.button < 0) {
      row.button = createButton(form.rowButtonX, rowBaseline(form, k) - 11, form.rowButtonWidth,
                                text::text(dialogText::change), 1);
    }
  }
  const ButtonPair buttons = createButtonPair(form.frame, ok, cancel, formButtons);
  form.okButton = buttons.first;
  form.cancelButton = buttons.second;
}

int pollSettingsForm() {
  SettingsForm& form = SettingsForm::current();
  if (!form.open) return formCancelled;
  bool ok = false, cancel = false;
  // A row's action is copied before it runs, so that it may change the form.
  const auto runAction = [&form](int k) {
    const FormAction action = form.rows[k].action;
    if (action) action(k);
  };
  // OK, Cancel, then the rows' change buttons (-1 for rows added after the
  // form opened, which have none).
  std::array<int, 2 + formRowLimit> slots{};
  slots[0] = form.okButton;
  slots[1] = form.cancelButton;
  for (int k = 0; k < form.rowCount; ++k) slots[2 + k] = form.rows[k].button;
  const int hit = pollDialogButtons(slots.data(), 2 + form.rowCount);
  if (hit == 0) ok = true;
  if (hit == 1) cancel = true;
  if (hit >= 2) runAction(hit - 2);
  // One character a step, not readDialogKey: an extended key's leading 0
  // matches nothing and its code is read at the next step like an ordinary
  // character.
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
      runAction(k);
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

bool formInUse() {
  const SettingsForm& form = SettingsForm::current();
  return form.open || form.rowCount != 0;
}

void dropFormActions() {
  SettingsForm& form = SettingsForm::current();
  for (FormRow& row : form.rows) row.action = nullptr;
}

// The form may already be gone when the program is unwound while its owner
// is taken down; then no action is left to reach anything.
FormActionsScope::~FormActionsScope() {
  if (SettingsForm::hasCurrent()) dropFormActions();
}

}  // namespace ui
