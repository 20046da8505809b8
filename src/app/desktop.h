#pragma once

namespace app {

// The desktop: a title bar at the top, the menu bar under it, the desktop
// area with the windows, and a status line at the bottom. Each drawing uses
// the current colour scheme's slots and the text settings of
// ui::applyTextSettings.

// A one-pixel checkerboard in the pattern colour, the title on a solid band
// in the middle, framed in white with the band colour and the title colour
// along its lower edge.
void drawTitleBar();
// The status text on its own background, under a white line.
void drawStatusLine();
// The full redraw. With page flipping it is built on the hidden page and
// then shown in one step; otherwise it is drawn in place and the mouse
// pointer shown again at the end.
void drawDesktop();

// Creates the call-charge window (TEXT 239) and the configuration window
// (TEXT 240), both closed; the stored layout decides whether they open.
void createMainWindows();

}  // namespace app
