#pragma once

namespace ui {

// What the toolkit asks of the program it runs in. Every method does nothing
// by default, so a host overrides only what it has: a test's toolkit draws no
// desktop and runs no background work unless its host says how.
class ToolkitHost {
 public:
  virtual ~ToolkitHost() = default;

  // Draws the whole desktop: title, menu bar, windows and status line. The
  // windows ask for it in the page-flipping mode, where every change is built
  // on the hidden page and shown in one step.
  virtual void drawDesktop() {}
  // Draws the status line with the text getStatusText gives; menus and
  // dialogs ask for it whenever they change that text.
  virtual void drawStatusLine() {}
  // Background work, run from the input polls at most once per timer tick.
  virtual void backgroundTick() {}
};

}  // namespace ui
