#pragma once

#include "support/currentObject.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/listBox.h"
#include "ui/dialogs/settingsForm.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/interaction/windowInteraction.h"
#include "ui/menus/menus.h"
#include "ui/toolkit/toolkitHost.h"
#include "ui/windows/saveUnder.h"
#include "ui/windows/windowManager.h"

namespace ui {

// The window toolkit as one object: its subsystems, each made current as it
// is built, lowest floor first, and the hooks between them set once. What the
// toolkit asks of the program goes to the host, which outlives the toolkit.
//
// Invariant: while a Toolkit lives, the window manager's, the menus' and the
// dialogs' hooks and the input's tick handler lead to the toolkit's own
// subsystems or to its host; a test may put a hook of its own in place.
class Toolkit : public support::CurrentObject<Toolkit> {
 public:
  static constexpr const char* currentName = "the toolkit";

  explicit Toolkit(ToolkitHost& host);

  ToolkitHost& host() { return host_; }

  Display display;
  Input input;
  WindowManager windows;
  SaveUnder saveUnder;
  Menus menus;
  WindowInteraction interaction;
  Dialogs dialogs;
  ListBox listBox;
  SettingsForm settingsForm;

 private:
  ToolkitHost& host_;
};

}  // namespace ui
