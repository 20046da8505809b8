#pragma once

#include "support/currentObject.h"
#include "ui/display/colourSchemes.h"

// The display state of the program's toolkit: the colour scheme in use, the
// text metrics, the screen size and desktop area, the display pages and the
// desktop's title and status texts.
//
// The program owns one Display for the whole run; constructing it (or
// makeCurrent) makes it the current one, and the free functions below work on
// the current one. Pre for all of them but hasTwoPages: a Display exists.

namespace ui {

// A rectangle in absolute screen pixels, both corners included.
struct DesktopArea {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The state itself, with the values it has before graphics start-up.
struct DisplayState {
  // The scheme in use, 0 to 3; the current scheme is a copy of
  // colourSchemes[colourMode]. Invariant: it is the monochrome scheme on a
  // screen of fewer than 16 colours.
  int colourMode = monochromeScheme;
  ColourScheme scheme = colourSchemes[monochromeScheme];
  // The scheme last asked for, 0 to 3, which the settings file keeps. On a
  // colour screen it is the scheme in use; a two-colour screen keeps it for
  // the next start on a colour screen.
  int chosenColourMode = monochromeScheme;
  // The driver and mode that graphics start-up detected (or switched to).
  int graphDriver = 0;
  int graphMode = 0;
  // The screen's largest x and y as last measured.
  int maxX = 639;
  int maxY = 349;
  // The pixel height of "X" in the default font at size 1; the default
  // font's height until applyTextSettings measures it.
  int lineHeight = 8;
  DesktopArea desktop;
  // Set when the mode has two display pages, so that full redraws are built
  // on the hidden page and shown in one step.
  bool pageFlipping = false;
  int shownPage = 0;  // 0 or 1
  // Neither text is copied: both point into the text table.
  const char* desktopTitle = "";
  const char* statusText = "";
};

// A fresh display state, made current.
class Display : public DisplayState, public support::CurrentObject<Display> {
 public:
  static constexpr const char* currentName = "the display";
};

// Colour schemes. k outside 0 to 3 is ignored. Otherwise k becomes the
// chosen scheme, and the scheme in use unless the screen shows fewer than 16
// colours: there a colour scheme would draw text and background in the same
// colour, so the monochrome scheme stays in use.
void selectColourScheme(int k);
// The scheme in use: what every drawing takes its colours from.
int colourMode();
// The scheme last chosen, which the settings file stores.
int chosenColourMode();
// Whether the screen shows the 16 colours of the colour schemes; true while
// no graphics mode is on.
bool screenHasColours();
// The current scheme's colour for a slot (0 to 23); 0 for any other slot.
int schemeColour(int slot);

// Default font, horizontal, size 1, justified left and bottom (text placed by
// its left end and the bottom of its line); lineHeight becomes the height of
// "X".
void applyTextSettings();
int lineHeight();

// Measures getmaxx and getmaxy and recomputes the desktop area from them:
// left 0, top 2 * lineHeight + 11, right getmaxx, bottom getmaxy - lineHeight - 4.
void updateDesktopArea();
const DesktopArea& desktopArea();
int screenMaxX();
int screenMaxY();

// The driver and mode graphics start-up detected.
void setGraphDriver(int driver, int mode);
int graphDriver();
int graphMode();

// True for the modes with two display pages: the VGA driver's 640 x 200 and
// 640 x 350 modes, and every mode of the EGA and Hercules drivers.
bool hasTwoPages(int driver, int mode);
// Decides pageFlipping from the driver and mode now in force.
void updatePageFlipping();
bool pageFlipping();
void setPageFlipping(bool on);
// The page now shown (0 or 1).
int shownPage();
void setShownPage(int page);

// The text the next status line drawing shows; dialogs save it, show their
// own hint and put it back. Not copied.
void setStatusText(const char* text);
const char* getStatusText();
// The desktop title, set once at start-up. Not copied.
void setDesktopTitle(const char* text);
const char* desktopTitle();

}  // namespace ui
