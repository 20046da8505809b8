#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "support/currentObject.h"
#include "ui/dialogs/dialogFrame.h"

// The settings form: several settings shown together in numbered rows, each
// with its label, its current value and a small change button, above OK and
// Cancel. A row's action (the caller's) usually opens a choice list or an
// entry field and then sets the row's new value; only OK or Cancel ends the
// form, and the caller decides what OK commits. The caller drives the loop:
// addFormRow for each row, openSettingsForm, then pollSettingsForm until it
// gives formOk or formCancelled.
//
// The program owns one SettingsForm for the whole run; constructing it (or
// makeCurrent) makes it the current one, and the free functions below work on
// the current one. Pre for all of them: a SettingsForm exists.

namespace ui {

constexpr int formRowLimit = 9;

// What pollSettingsForm gives.
constexpr int formUndecided = -1;
constexpr int formOk = 1;
constexpr int formCancelled = 2;

// A row's action; it receives the row's index and carries whatever else it
// needs. Empty: the row has none.
using FormAction = std::function<void(int row)>;

struct FormRow {
  // Neither text is copied: the caller keeps them alive and may change the
  // value's characters.
  const char* label = nullptr;
  const char* value = nullptr;
  FormAction action = nullptr;
  // The change button's slot; -1 until the form draws the row.
  int button = -1;
};

// A fresh, empty, closed form, made current.
class SettingsForm : public support::CurrentObject<SettingsForm> {
 public:
  static constexpr const char* currentName = "the settings form";

  // Rows in the order they were added. Invariant: rowCount <= formRowLimit.
  std::array<FormRow, formRowLimit> rows{};
  std::uint16_t rowCount = 0;
  // The rows present when the form opened; rows added later are not drawn.
  std::uint16_t drawnRows = 0;
  bool open = false;

  // The box with the status text shown before it opened, and the columns.
  DialogFrame frame;
  int labelX = 0;
  int valueX = 0;
  int rowButtonX = 0;
  int rowButtonWidth = 0;
  int okButton = -1;
  int cancelButton = -1;
  // The status hint while the form is open; the status line points into it.
  std::array<char, 128> hint{};
};

// Adds a row. Returns its index, or -1 (nothing added) when the label is
// empty or the form already has formRowLimit rows.
int addFormRow(const char* label, const char* value, FormAction action);
// Opens the form over the screen with `title` above its rows.
void openSettingsForm(const char* title);
// One step of the form's loop: reads the mouse and one key; a row's button
// or its digit key runs the row's action. Returns formUndecided, or, once OK
// (Enter) or Cancel (Escape) was chosen, closes the form, empties it and
// returns formOk or formCancelled.
int pollSettingsForm();
// Gives row k a new value text and, while the form is open, redraws it.
void setFormRowValue(int k, const char* value);
// Whether the form is being filled or is open: another caller's rows would
// only be added to it.
bool formInUse();
// Takes every row's action away, leaving the rows and the screen as they are.
void dropFormActions();

// Keeps the rows' actions no longer than the frame of the caller that added
// them, since that is where what they capture lives. When the scope ends,
// by a return or by the program being unwound from inside the form, rows
// still in the form lose their actions; a form that ended normally is
// already empty.
class FormActionsScope {
 public:
  FormActionsScope() = default;
  ~FormActionsScope();
  FormActionsScope(const FormActionsScope&) = delete;
  FormActionsScope& operator=(const FormActionsScope&) = delete;
};

}  // namespace ui
