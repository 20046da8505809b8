#include "ui/windows/popupArea.h"

#include "ui/windows/saveUnder.h"

namespace ui {

void openPopupArea(int, int, int, int) {}
void closePopupArea(int, int, int) {}

bool popupOpen() {
  const SaveUnder* store = SaveUnder::current();
  return store && store->popupOpen;
}

std::uint16_t popupDepth() {
  const SaveUnder* store = SaveUnder::current();
  return store ? store->popupDepth : 0;
}

}  // namespace ui
