#include "ui/windows/saveUnder.h"

namespace ui {

namespace {
SaveUnder* currentStore = nullptr;
}

SaveUnder::SaveUnder() { makeCurrent(); }

SaveUnder::~SaveUnder() {
  if (currentStore == this) currentStore = nullptr;
}

void SaveUnder::makeCurrent() { currentStore = this; }

SaveUnder* SaveUnder::current() { return currentStore; }

int initSaveUnder() { return 1; }
void freeSaveUnder() {}
void saveUnder(int, int, int, int) {}
void restoreUnder(int, int, int) {}

}  // namespace ui
