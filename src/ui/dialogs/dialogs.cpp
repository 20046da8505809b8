/*
 * Tracks the current Dialogs in one pointer, set by construction or makeCurrent and cleared when
 * that object is destroyed.
 */
#include "ui/dialogs/dialogs.h"

namespace ui {

namespace {
Dialogs* currentDialogs = nullptr;
}  // namespace

Dialogs::Dialogs() { makeCurrent(); }

Dialogs::~Dialogs() {
  if (currentDialogs == this) currentDialogs = nullptr;
}

void Dialogs::makeCurrent() { currentDialogs = this; }

Dialogs* Dialogs::current() { return currentDialogs; }

}  // namespace ui
