#include "settingsMenu/settingsMenu.h"

#include <cstdint>

#include "pc/bgi.h"
#include "settingsMenu/settingsMenuTexts.h"
#include "text/textTable.h"
#include "ui/menus/menus.h"
#include "ui/menus/textEntries.h"

namespace settingsMenu {

namespace {

// Adds entry n under the title unless MENU n is empty; true when added.
bool addEntry(int titleId, int n, bool enabled, ui::MenuHandler action) {
  ui::MenuItemSpec item;
  item.flags = ui::menuFlag::command;
  if (enabled) item.flags |= ui::menuFlag::enabled;
  item.parentId = static_cast<std::uint16_t>(titleId);
  return ui::addTextEntry(item, n, action) >= 0;
}

}  // namespace

void buildSettingsMenu(int driver) {
  ui::MenuItemSpec title;
  title.text = text::menu(textNumber::title);
  title.quickHelp = "";
  const int titleId = ui::addMenuEntry(title);
  if (titleId < 0) return;
  // Every entry is tried, so that an empty text leaves out only its own.
  bool any = addEntry(titleId, textNumber::portEntry, true, portDialog);
  any |= addEntry(titleId, textNumber::graphicsModeEntry, driver == pc::VGA, graphicsModeDialog);
  any |= addEntry(titleId, textNumber::colourEntry, true, colourModeDialog);
  if (any) ui::addSeparator(titleId);
}

}  // namespace settingsMenu
