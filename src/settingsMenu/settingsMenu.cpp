#include "settingsMenu/settingsMenu.h"

#include <cstdint>

#include "pc/bgi.h"
#include "settingsMenu/settingsMenuTexts.h"
#include "text/textTable.h"
#include "ui/menus/menus.h"

namespace settingsMenu {

namespace {

// Adds entry n under the title unless MENU n is empty; true when added.
bool addEntry(int titleId, int n, bool enabled, ui::MenuHandler action) {
  if (text::menu(n)[0] == '\0') return false;
  ui::MenuItemSpec item;
  item.flags = ui::menuFlag::command;
  if (enabled) item.flags |= ui::menuFlag::enabled;
  item.parentId = static_cast<std::uint16_t>(titleId);
  item.hotLetter = static_cast<std::uint8_t>(text::keys(n));
  item.text = text::menu(n);
  item.quickHelp = text::qhlp(n);
  item.onCommand = action;
  return ui::addMenuEntry(item) >= 0;
}

void addSeparator(int titleId) {
  ui::MenuItemSpec item;
  item.flags = ui::menuFlag::command | ui::menuFlag::enabled;
  item.parentId = static_cast<std::uint16_t>(titleId);
  item.text = "";
  item.quickHelp = "";
  ui::addMenuEntry(item);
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
  if (any) addSeparator(titleId);
}

}  // namespace settingsMenu
