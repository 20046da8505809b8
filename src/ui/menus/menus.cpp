#include "ui/menus/menus.h"

namespace ui {

namespace {
Menus* currentMenus = nullptr;
}  // namespace

Menus::Menus() { makeCurrent(); }

Menus::~Menus() {
  if (currentMenus == this) currentMenus = nullptr;
}

void Menus::makeCurrent() { currentMenus = this; }

Menus* Menus::current() { return currentMenus; }

MenuItem* menuTable() { return currentMenus ? currentMenus->table : nullptr; }
int allocMenuTable() { return 0; }
void freeMenuTable() {}
int addMenuEntry(const MenuItemSpec&) { return -1; }
std::uint8_t hotKeyForText(const char*) { return 0; }
int setMenuEntryEnabled(int, int) { return -1; }
int setMenuEntryText(int, const char*) { return -1; }
void layoutMenus() {}
void drawMenuBar() {}
void drawMenuTitle(int, int) {}
void openPullDown(int) {}
void closePullDown() {}
void drawMenuCommand(int, int, int) {}
void menuKeyboard(int, int) {}
int pullDownKeys() { return menuKey::escape; }
void menuMouse() {}
void runSelectedCommand() {}
bool menuActive() { return currentMenus != nullptr && currentMenus->active; }

}  // namespace ui
