#pragma once

namespace app {

// Brings graphics up: takes the window tables, the menu table and the
// save-under store; registers the linked-in drivers and font; ignores the
// break keys; starts graphics with detection (VGA in its 640 x 350 two-page
// mode); picks the colour scheme from the colours the driver has; reads the
// settings files, which may restore another VGA mode and colour scheme;
// clears the screen to the desktop colour; sets up the mouse and the text
// settings; builds the first pull-down menu, the window menu and the help
// window; and decides page flipping. Its failures end the program.
void startGraphics();

}  // namespace app
