#include "ui/toolkit/toolkit.h"

namespace ui {

namespace {

// The plain function pointers of the subsystems' hooks reach the host
// through the current toolkit.
void drawDesktopOfHost() { Toolkit::current().host().drawDesktop(); }
void drawStatusLineOfHost() { Toolkit::current().host().drawStatusLine(); }
void backgroundTickOfHost() { Toolkit::current().host().backgroundTick(); }

}  // namespace

Toolkit::Toolkit(ToolkitHost& host) : host_(host) {
  windows.fullRedrawHook = drawDesktopOfHost;
  windows.updateWindowMenuHook = updateWindowMenu;
  windows.menuActiveHook = menuActive;
  saveUnder.dumpNameHook = askDumpName;
  menus.drawStatusLineHook = drawStatusLineOfHost;
  dialogs.drawStatusLineHook = drawStatusLineOfHost;
  input.tickHandler = backgroundTickOfHost;
}

}  // namespace ui
