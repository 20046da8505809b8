#pragma once

#include "ui/menus/menus.h"

namespace ui {

// Adds entry n of the text table to the pull-down of the title spec.parentId:
// MENU n is its text, KEYS n its hot letter, QHLP n its quick help and
// `onCommand` runs when it is chosen; the caller sets the flags and the
// accelerator in `spec`, which keeps the entry's fields afterwards. An empty
// MENU n adds nothing and leaves `spec` as it was. Returns the new id, or -1.
int addTextEntry(MenuItemSpec& spec, int n, MenuHandler onCommand);

// The same entry showing `label` in place of MENU n. It is added whatever
// MENU n holds, since its label carries a value beside the text.
int addLabelledEntry(MenuItemSpec& spec, int n, const char* label, MenuHandler onCommand);

// Adds a separator, an enabled entry with the empty text, to the pull-down of
// the title `parentId`.
void addSeparator(int parentId);

}  // namespace ui
