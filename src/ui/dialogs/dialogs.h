#pragma once

#include <array>

#include "support/currentObject.h"

// The program's modal message and entry dialogs, and the status box shown
// during transfers. Each modal dialog is one blocking call: it opens a centred
// pop-up area, draws itself, polls the mouse and keyboard until the user
// answers, closes the area and returns. Their polling runs the background
// hook, so the exchange is serviced while they wait, except under the two
// message boxes, which suppress the tick while they are up.
//
// The program owns one Dialogs for the whole run; constructing it (or
// makeCurrent) makes it the current one. Pre for every dialog: a Dialogs
// exists.

namespace ui {

// The characters an entry field accepts. Any other value accepts none.
enum EntryKind : int {
  anyCharacter = 0,    // codes 32 to 255
  digitsOnly = 1,      // '0' to '9'
  digitsAndPoint = 2,  // '0' to '9' and '.'
};

// The longest text an entry field works on, without the cursor.
constexpr int entryTextLimit = 79;
// Each line of a lines box is a text in a buffer of this many bytes.
constexpr int linesBoxLineSize = 80;
// The longest name the screen dump prompt takes.
constexpr int dumpNameLength = 8;

// A fresh state, made current: no status box open, display unmasked.
class Dialogs : public support::CurrentObject<Dialogs> {
 public:
  static constexpr const char* currentName = "the dialogs";

  // Draws the status line with the text setStatusText gave it last. The
  // toolkit leads it to its host; null = the status line is not redrawn.
  void (*drawStatusLineHook)() = nullptr;

  // The status box: one at a time, from openStatusBox to closeStatusBox.
  // Its rectangle and the status text shown before it opened.
  bool statusBoxOpen = false;
  int statusX1 = 0, statusY1 = 0, statusX2 = 0, statusY2 = 0;
  const char* statusBoxPreviousText = "";

  // Set only while editPassword runs: the entry text is drawn masked.
  bool maskedDisplay = false;

  // The name the screen dump prompt gave last.
  std::array<char, dumpNameLength + 1> dumpName{};
};

// Asks a yes/no question (yes TEXT 226, no TEXT 227). Enter means yes,
// Escape no. Returns 1 for yes, 0 for no.
int confirmBox(const char* question);
// Shows a message with the warning icon and an OK button (TEXT 225), and
// beeps. The tick handler does not run while it is up. Enter, Escape or the
// button ends it.
void messageBox(const char* message);
// messageBox with three lines.
void messageBox3(const char* line1, const char* line2, const char* line3);
// Shows a message centred over an OK button; no icon, no beep, and the tick
// keeps running.
void infoBox(const char* message);
// Shows `count` lines (each a text in an 80-byte buffer) in an inner frame
// `width` characters wide, over an OK button.
void linesBox(const char (*lines)[linesBoxLineSize], int count, int width);

// The status box is not modal: the caller opens it, goes on working, may
// change its message and closes it. Calls pair; only one is open at a time.
void openStatusBox(const char* message);
// Draws a new message in the open box, which keeps its size.
void updateStatusBox(const char* message);
void closeStatusBox();

// Lets the user edit one line of text in `buffer`, at most maxLength
// characters of the kind given, with OK (TEXT 225) and Cancel (TEXT 228).
// On OK the edited text replaces the buffer's (the caller sizes it for
// maxLength characters and its initial text, plus the terminator) and 1 is
// returned; on Cancel the buffer is untouched and 0 is returned. Only typing
// at the end and backspace edit; extended keys are ignored.
int editField(const char* prompt, char* buffer, int maxLength, int kind);
// editField with digitsOnly when `numeric` is 1, else anyCharacter.
int editText(const char* prompt, char* buffer, int maxLength, int numeric);
// editText with the text shown as '*' (the cursor '_' stays visible).
int editPassword(const char* prompt, char* buffer, int maxLength, int numeric);
// Draws `text` at (x, y) with every character but '_' shown as '*'; at most
// 80 characters.
void drawMasked(int x, int y, const char* text);

// The screen dump's name prompt (TEXT 118, at most 8 characters of any
// kind, starting empty): the name, kept in the current Dialogs, or null when
// the user cancelled. Meant for SaveUnder::dumpNameHook.
const char* askDumpName();

}  // namespace ui
