#pragma once

#include <array>
#include <cstdint>

#include "support/currentObject.h"

// The lowest layer of the program's own user interface: the keyboard and the
// mouse read by polling, the mouse pointer drawn as an XOR cross, the push
// buttons that dialogs create, the warning beep, and the background hook
// through which every input poll runs the tick handler.
//
// The program owns one Input for the whole run; constructing it (or
// makeCurrent) makes it the current one, and the free functions below work on
// the current one. Pre for all of them but beep, drawButtonFrame and the
// keyboard's: an Input exists.

namespace ui {

constexpr int pushButtonCount = 30;
constexpr std::uint16_t smallButtonHeight = 12;
constexpr std::uint16_t normalButtonHeight = 16;

// One push button slot. A null label marks the slot free. The button covers
// (x, y) to (x + width, y + height), both corners included.
struct PushButton {
  std::uint16_t enabled = 0;
  const char* label = nullptr;  // not copied: the caller keeps it alive
  std::int16_t x = 0, y = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};

// The mouse as the program last read it.
struct MouseState {
  bool present = false;  // the driver answered at set-up
  std::uint16_t x = 0, y = 0;
  std::uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  bool held = false;          // a button is down, to see the moment of a press
  // BIOS tick counts at the two most recent presses.
  std::uint32_t previousPress = 0, lastPress = 0;
};

// Background work run from input polls, at most once per timer tick.
using TickHandler = void (*)();
// Ends the program in order when the world asks it to (the host shutting
// down, the terminal closing); it is not expected to return.
using TerminationHandler = void (*)();

// A fresh input state, made current: no mouse until initMouse, every button
// slot free, no tick handler.
class Input : public support::CurrentObject<Input> {
 public:
  static constexpr const char* currentName = "the input state";

  std::array<PushButton, pushButtonCount> buttons{};
  MouseState mouse;
  // The tick count seen at the last run of the background hook.
  std::uint32_t lastTick = 0;
  TickHandler tickHandler = nullptr;
  bool tickSuppressed = false;
  TerminationHandler terminationHandler = nullptr;
  // Set while the termination handler runs: requests meanwhile are dropped.
  bool terminating = false;
};

// The warning beep: the speaker at 800 Hz for 100 ms.
void beep();

// Draws a three-dimensional button face over (x1, y1)-(x2, y2), raised or
// pressed, with the label centred (in the disabled label colour when not
// enabled). Without a label the face is filled with whatever fill the caller
// set last. Hides the mouse cursor around the drawing.
void drawButtonFrame(int x1, int y1, int x2, int y2, const char* label, int pressed, int enabled);

// Takes the first free slot, fills it (enabled, 12 pixels high when small,
// else 16) and draws the button raised. Returns the slot, or -1 with nothing
// drawn when all 30 are taken.
int createButton(int x, int y, int width, const char* label, int small);
// Draws slot i raised or pressed.
void drawButton(int i, int pressed);
// Stores the flag and redraws slot i raised.
void setButtonEnabled(int i, int enabled);
// When slot i is enabled and (px, py) lies on it: draws it pressed, polls the
// mouse until every button is up, draws it raised and returns 1 (wherever the
// pointer was released). Otherwise returns 0.
int pressButton(int i, int px, int py);
// Frees slot i (0 to 29; any other i changes nothing). The drawing stays.
void releaseButton(int i);
void releaseAllButtons();

// Sets up the mouse driver: detects it, hides its own cursor, limits the
// pointer to the screen and centres it. Pre: graphics are on.
void initMouse();
// Runs the background hook, then reads the mouse, moving the drawn cursor
// when the pointer moved. Gives the position and the button mask (all 0
// without a mouse) and returns the mask.
int pollMouse(int& x, int& y, int& buttons);
int pollMouse();
// 1 when the latest press came fewer than 10 timer ticks after the one before.
int isDoubleClick();
// Both draw the same XOR cross at the stored position: drawing it twice
// restores the screen. There is no nesting count. Nothing is drawn without a
// mouse.
void hideMouseCursor();
void showMouseCursor();

// Runs the background hook, then tells whether a key is waiting.
int keyAvailable();
// Waits (polling) for a key and reads one character without echo. A key with
// an extended code reads as 0, then its scan code on the next call.
int readKey();

// First calls the termination handler when the machine has a termination
// request (any poll takes it, also in menus, dialogs and drags; suppressed
// ticks do not hold it back). Then calls the tick handler when the BIOS tick
// count moved since the last run, unless ticks are suppressed. Ticks that
// pass while suppressed or while nobody polls are not made up.
void runBackgroundHook();
// The toolkit sets its host's tick; a test may put a handler of its own in
// place.
void setTickHandler(TickHandler handler);
TickHandler tickHandler();
// Without a handler a termination request stays with the machine until one
// is set. The handler is not re-entered: a request that arrives while it runs
// (its own polls take it) is dropped.
void setTerminationHandler(TerminationHandler handler);
// Message boxes suppress the tick while they are on the screen.
void setTickSuppressed(bool suppressed);
bool tickSuppressed();

}  // namespace ui
