#include "ui/windows/windowManager.h"

namespace ui {
namespace {

WindowManager* currentManager = nullptr;

}  // namespace

WindowManager::WindowManager() { currentManager = this; }

WindowManager::~WindowManager() {
  if (currentManager == this) currentManager = nullptr;
}

WindowManager* WindowManager::current() { return currentManager; }

int allocWindowTables() { return 0; }
void freeWindowTables() {}
WindowRecord* windowTable() { return currentManager ? currentManager->windowTable : nullptr; }
WindowRecord* storedLayout() { return currentManager ? currentManager->storedLayout : nullptr; }
int windowCount() { return currentManager ? currentManager->windowCount : 0; }
int openCount() { return currentManager ? currentManager->openCount : 0; }
bool windowBusy() { return currentManager && currentManager->windowBusy; }
void setWindowBusy(bool busy) {
  if (currentManager) currentManager->windowBusy = busy;
}

int createWindow(const WindowSpec&) { return -1; }
void layoutWindow(int) {}
void drawWindowFrame(int) {}
void drawFocusFrame(int, int) {}
int clearClientArea(int) { return 0; }
void paintClient(int, int) {}
int overlapsOtherWindow(int) { return 0; }
void drawWindowAndAbove(int, int) {}
void redrawAllWindows() {}
void drawDesktopBackground() {}
int activeWindow() { return -1; }
void raiseWindow(int) {}
int refreshWindow(int) { return 0; }
int openWindow(int) { return 0; }
int closeWindow(int) { return 0; }
int activateWindow(int) { return 0; }
int toggleMaximize(int) { return 0; }

}  // namespace ui
