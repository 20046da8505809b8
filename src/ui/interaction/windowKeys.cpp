/*
 * Moves or sizes one window from the keyboard. Both functions put a hint on the status line, show
 * an outline at the window's frame, let readArrowKeys turn key presses into new outline
 * rectangles, and write to the record only after the outline is gone. An unchanged rectangle gives
 * 0 with nothing redrawn but the status line; a changed one raises the window, repaints and gives
 * 1. Enter and Escape end the loop alike, so Escape keeps the steps made so far.
 */
#include <cstdio>

#include "pc/keyboard.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogFrame.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/interaction/interactionShared.h"
#include "ui/interaction/windowInteraction.h"
#include "ui/windows/windowManager.h"

namespace ui {

using namespace interactionShared;

namespace {

using Key = pc::Keyboard;

// Arrows of the PC character set, as the hints show them.
constexpr char arrowLeft = 27;
constexpr char arrowUp = 24;
constexpr char arrowDown = 25;
constexpr char arrowRight = 26;

// One key press moves by this much: windows are moved and sized in steps of
// a character cell's width sideways and half its height up and down.
constexpr int stepX = 8;
constexpr int stepY = 4;

// The keys of sizing: the plain arrows push an edge outwards, the
// Ctrl+arrows pull the opposite edge back in.
struct EdgeKey {
  int key;
  Edge edge;
  int delta;
};
// Deltas are in screen direction, with y growing downwards: Ctrl+Down takes a top edge from 40 to
// 44, which makes the window shorter.
constexpr EdgeKey edgeKeys[] = {
    {Key::UP, Edge::top, -stepY},     {Key::CTRL_DOWN, Edge::top, stepY},
    {Key::DOWN, Edge::bottom, stepY}, {Key::CTRL_UP, Edge::bottom, -stepY},
    {Key::LEFT, Edge::left, -stepX},  {Key::CTRL_RIGHT, Edge::left, stepX},
    {Key::RIGHT, Edge::right, stepX}, {Key::CTRL_LEFT, Edge::right, -stepX},
};

// Callers test this first in their condition, since rec(i) indexes the table unchecked.
bool isWindow(int i) { return i >= 0 && i < windowCount() && windowTable(); }
WindowRecord& rec(int i) { return windowTable()[i]; }

// Reads keys until Enter or Escape; each extended key goes to `onKey`.
template <typename OnKey>
void readArrowKeys(OnKey onKey) {
  for (;;) {
    const int c = readKey();
    if (c == enterKey || c == escapeKey) return;
    // An extended key arrives as 0 followed by its code, so the second read has to follow at once.
    // Other plain characters are ignored.
    if (c == 0) onKey(readKey());
  }
}

// Puts the status line back as it was before the hint.
void restoreStatus(const char* previous) {
  setStatusText(previous);
  redrawStatusLine();
}

}  // namespace

int moveWindowByKeys(int i) {
  WindowInteraction& s = WindowInteraction::current();
  if (!isWindow(i) || rec(i).maximized) return 0;
  WindowRecord& r = rec(i);
  hideMouseCursor();
  const char* previous = getStatusText();
  // snprintf cuts a hint that is too long for the buffer and still terminates it.
  std::snprintf(s.hint.data(), s.hint.size(), "%s%c%s%c%s%c%s%c%s", text::text(401), arrowLeft,
                text::text(402), arrowUp, text::text(403), arrowDown, text::text(404), arrowRight,
                text::text(405));
  setStatusText(s.hint.data());
  redrawStatusLine();

  const DesktopArea& d = desktopArea();
  const WindowRect frame = frameOf(r);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  WindowRect o = frame;
  showOutline(o);
  readArrowKeys([&](int extended) {
    int left = o.left, top = o.top;
    switch (extended) {
      case Key::UP:
        top -= stepY;
        break;
      case Key::DOWN:
        top += stepY;
        break;
      case Key::LEFT:
        left -= stepX;
        break;
      case Key::RIGHT:
        left += stepX;
        break;
      default:
        return;
    }
    // The last step towards an edge may be shorter than stepX. With d.right 639, width 200 and
    // left 436, the right arrow gives 444, which would end at 644, so left becomes 439.
    clampSpan(left, width, d.left, d.right);
    clampSpan(top, height, d.top, d.bottom);
    o = rectOf(left, top, left + width, top + height);
    moveOutline(o);
  });
  removeOutline();

  // Width and height never change here, so left and top are enough to tell; moving away and back
  // counts as not moved.
  if (o.left == frame.left && o.top == frame.top) {
    restoreStatus(previous);
    showMouseCursor();
    return 0;
  }
  moveFrameTo(r, o);
  raiseWindow(i);
  redrawAfterChange();
  restoreStatus(previous);
  showMouseCursor();
  updateWindowMenu();
  return 1;
}

int sizeWindowByKeys(int i) {
  WindowInteraction& s = WindowInteraction::current();
  if (!isWindow(i) || rec(i).open != 1) return 0;
  WindowRecord& r = rec(i);
  hideMouseCursor();
  const char* previous = getStatusText();
  std::snprintf(s.hint.data(), s.hint.size(), "%s%c%s%c%s%c%s%c%s%c%s%c%s%c%s%c%s", text::text(414),
                arrowLeft, text::text(415), arrowUp, text::text(416), arrowDown, text::text(417), arrowRight,
                text::text(418), arrowLeft, text::text(419), arrowUp, text::text(418), arrowDown,
                text::text(419), arrowRight, text::text(420));
  setStatusText(s.hint.data());
  redrawStatusLine();

  const WindowRect frame = frameOf(r);
  WindowRect o = frame;
  showOutline(o);
  readArrowKeys([&](int extended) {
    for (const EdgeKey& k : edgeKeys) {
      if (k.key != extended) continue;
      WindowRect next = o;
      edgeOf(next, k.edge) = static_cast<std::int16_t>(edgeOf(next, k.edge) + k.delta);
      // A step that breaks the minimum size is undone or cut short. With top 100, bottom 150 and
      // minHeight 50, Ctrl+Up tries 146, and settleEdge puts 150 back.
      settleEdge(next, k.edge, r);
      o = next;
      moveOutline(o);
      // Leaves only the lambda; readArrowKeys goes on to the next key.
      return;
    }
  });
  removeOutline();

  if (sameRect(o, frame)) {
    restoreStatus(previous);
    showMouseCursor();
    return 0;
  }
  resizeTo(r, o);
  raiseWindow(i);
  // resizeTo has set the frame edges to -1, so a resize needs this layout call before the repaint,
  // which a move does not.
  layoutWindow(i);
  redrawAfterChange();
  restoreStatus(previous);
  showMouseCursor();
  updateWindowMenu();
  return 1;
}

}  // namespace ui
