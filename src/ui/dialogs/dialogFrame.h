#pragma once

#include <optional>

#include "pc/keyboard.h"

// The frame every dialog of the toolkit shares: the centred pop-up area, the
// status-line hint shown while it is up, the placement of its push buttons and
// the pieces of its polling loop. The list boxes and the settings form use it
// as well as the message and entry dialogs.

namespace ui {

// When the status hint goes up: after the pop-up area opened, over its
// content's first drawing (the message and entry dialogs), or before it,
// with the pointer shown again in between (the settings form). The hint
// comes down in the mirror order, so that a frame closes as it opened.
enum class HintOrder { insideArea, aroundArea };

// A dialog's rectangle in absolute screen pixels, the status text that was
// shown before it opened and the order its hint went up in.
struct DialogFrame {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  const char* previousStatus = "";
  HintOrder hintOrder = HintOrder::insideArea;

  int width() const { return x2 - x1; }
  int height() const { return y2 - y1; }
};

// The rectangle w x h centred on the screen (getmaxx, getmaxy), its top
// lifted by `lift` pixels. Nothing is drawn.
DialogFrame centredFrame(int w, int h, int lift = 0);

// Opens the frame: the centred pop-up area, then, with the mouse cursor
// hidden, the previous status text remembered and `hint` shown on the status
// line (with HintOrder::aroundArea the hint goes up first, the cursor hidden
// only while it is drawn, and then the area opens). Leaves the text colour
// the dialog text colour, text justified left and bottom, and the cursor
// hidden: the caller draws its content, then calls showMouseCursor before it
// creates its buttons.
DialogFrame openDialogFrame(int w, int h, const char* hint, int lift = 0,
                            HintOrder order = HintOrder::insideArea);
// Closes the frame: the remembered status text goes back on the status line
// (cursor hidden meanwhile) and the pop-up area closes, which frees all push
// buttons when it was the last one open. A frame opened with the hint around
// its area closes the area first and then puts the status text back.
void closeDialogFrame(const DialogFrame& frame);

// Shows `text` on the status line; returns the text that was there.
const char* showStatusHint(const char* text);
// Redraws the status line through the current Dialogs' hook, if any.
void redrawStatusLine();

// Buttons stand with their top this many line heights above the frame's
// bottom, at the normal button height.
constexpr int buttonRowLines = 4;
// Space between the two buttons of a pair and either side of the middle.
constexpr int buttonPairGap = 10;
// A pair's buttons are as wide as the wider label plus this.
constexpr int buttonPairPadding = 20;

// The top of the frame's button row: y2 - 4 x lineHeight.
int buttonRowTop(const DialogFrame& frame);
// The lone OK button (TEXT 225), as wide as its label, centred. Returns the
// button's slot (or -1 when none was free).
int createOkButton(const DialogFrame& frame);
// The slots of a pair of buttons.
struct ButtonPair {
  int first = -1;
  int second = -1;
};
// Where a pair of buttons stands in its frame. The defaults are the message
// and entry dialogs' placement; a dialog with a layout of its own (the
// settings form) gives its own values.
struct ButtonPairPlacement {
  // The buttons' top this many pixels above the frame's bottom; none:
  // buttonRowTop.
  std::optional<int> topAboveBottom;
  int gap = buttonPairGap;
  int padding = buttonPairPadding;
};
// The width both buttons of a pair take: the wider label plus the padding.
int buttonPairWidth(const char* first, const char* second, const ButtonPairPlacement& placement = {});
// Two buttons of equal width either side of the frame's middle: `first`
// (yes, or OK) on the left, `second` (no, or Cancel) on the right.
ButtonPair createButtonPair(const DialogFrame& frame, const char* first, const char* second,
                            const ButtonPairPlacement& placement = {});

// One mouse poll of a dialog's loop: when a mouse button is held, every one
// of the given slots is tried with pressButton at the pointer. Returns the
// position in `slots` of the first that was pressed (after the release), or
// -1. Slots of -1 are skipped.
int pollDialogButtons(const int* slots, int count);
// What readDialogKey gives when no key was waiting or an extended key was
// read (its scan code is thrown away: those keys do nothing in dialogs).
constexpr int noDialogKey = -1;
// One keyboard poll of a dialog's loop: the key's character code (0 to 255),
// or noDialogKey.
int readDialogKey();
// Acting on a button from the keyboard: shows it pressed, waits 100 ms and
// shows it raised again. A slot of -1 shows nothing, but the wait happens.
void flashButton(int slot);
constexpr unsigned flashMilliseconds = 100;

// The loop of a dialog that only waits for one of its buttons: a press of
// `first` or Enter gives 1, a press of `second` or Escape gives 0, and a key
// shows its button pressed for a moment. A lone button is passed as both.
int waitForAnswer(const ButtonPair& buttons);

// Keys every dialog knows.
constexpr int enterKey = pc::Keyboard::ENTER;
constexpr int escapeKey = pc::Keyboard::ESC;
constexpr int backspaceKey = pc::Keyboard::BACKSPACE;

}  // namespace ui
