#include "ui/windows/popupArea.h"

#include "pc/bgi.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/windows/saveUnder.h"

namespace ui {

namespace {

// The two frame lines lie this far inside the panel's edge.
constexpr int outerFrameInset = 2;
constexpr int innerFrameInset = 3;

void frame(int x1, int y1, int x2, int y2, int inset) {
  pc::rectangle(x1 + inset, y1 + inset, x2 - inset, y2 - inset);
}

}  // namespace

void openPopupArea(int x1, int y1, int x2, int y2) {
  SaveUnder& store = SaveUnder::current();
  store.popupOpen = true;
  ++store.popupDepth;
  hideMouseCursor();
  saveUnder(x1, y1, x2, y2);
  pc::setfillstyle(pc::SOLID_FILL, schemeColour(slot::dialogBackground));
  pc::bar(x1, y1, x2, y2);
  // The frame is solid whatever line style the last drawing left.
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  pc::setcolor(schemeColour(slot::dialogText));
  frame(x1, y1, x2, y2, outerFrameInset);
  frame(x1, y1, x2, y2, innerFrameInset);
  showMouseCursor();
}

// Button slots live as long as the dialogs that took them: they are all
// freed together when the last pop-up area closes.
void closePopupArea(int x1, int y1, int y2) {
  SaveUnder& store = SaveUnder::current();
  hideMouseCursor();
  restoreUnder(x1, y1, y2);
  showMouseCursor();
  if (store.popupDepth > 0) --store.popupDepth;
  if (store.popupDepth == 0) {
    releaseAllButtons();
    store.popupOpen = false;
  }
}

bool popupOpen() { return SaveUnder::current().popupOpen; }

std::uint16_t popupDepth() { return SaveUnder::current().popupDepth; }

}  // namespace ui
