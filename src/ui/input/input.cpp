/*
 * Tracks the current Input through a non-owning pointer, which a destroyed Input clears only if
 * current.
 */
#include "ui/input/input.h"

namespace ui {

namespace {
Input* currentInput = nullptr;
}  // namespace

Input::Input() { makeCurrent(); }

Input::~Input() {
  if (currentInput == this) currentInput = nullptr;
}

void Input::makeCurrent() { currentInput = this; }
Input* Input::current() { return currentInput; }

}  // namespace ui
