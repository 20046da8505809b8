#pragma once

// What the window interaction's own files share: the outline on the screen,
// the redraw after a window changed, and small geometry rules.

#include <cstdint>

#include "ui/interaction/windowInteraction.h"
#include "ui/windows/windowRecord.h"

namespace ui::interactionShared {

// Draws `r` as the outline and marks it as the current one on the screen.
void showOutline(const WindowRect& r);
// Removes the outline now shown (drawing it again) and leaves copy writes.
void removeOutline();
// Replaces the outline now shown by `r`.
void moveOutline(const WindowRect& r);

// The frame of a window as a rectangle.
WindowRect frameOf(const WindowRecord& w);
bool sameRect(const WindowRect& a, const WindowRect& b);

// Keeps the span [start, start + extent] inside [low, high]: moves start back
// when the span sticks out past high, else up to low when it starts before
// it. Returns true when start had to be moved.
bool clampSpan(int& start, int extent, int low, int high);

// After a window's geometry or stacking changed: the full screen redraw in the
// page-flipping mode, else every window and the desktop drawn again.
// Pre: the pointer is hidden.
void redrawAfterChange();

// The four edges a resize moves.
enum class Edge { top, bottom, left, right };

// The coordinate of one edge of a rectangle.
std::int16_t& edgeOf(WindowRect& r, Edge edge);

// After `edge` of the outline `o` of window `w` moved: keeps the edge inside
// the desktop area, then keeps the extent from falling below the window's
// minimum. An extent of exactly minimum - 1 is accepted as it is; a smaller
// one puts the edge at exactly the minimum from the opposite edge.
void settleEdge(WindowRect& o, Edge edge, const WindowRecord& w);

// A move ends at the outline `o`: the frame takes its place and the window's
// position (relative to the desktop area) follows it.
void moveFrameTo(WindowRecord& r, const WindowRect& o);
// A resize ends at the outline `o`: position and size follow it, and the
// frame is left for the next layout to compute.
void resizeTo(WindowRecord& r, const WindowRect& o);

// A rectangle from plain ints.
WindowRect rectOf(int left, int top, int right, int bottom);

// Polls the mouse until no button is held.
void waitForRelease();

}  // namespace ui::interactionShared
