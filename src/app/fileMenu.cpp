/*
 * Adds the load, save, fetch and send entries to the first pull-down menu and ties each to its
 * session call. The ids are stored in the program's FileMenu, and the load and save ids are also
 * passed to the configuration menu.
 */
#include "app/fileMenu.h"

#include "app/program.h"
#include "configMenu/configMenu.h"
#include "session/configurationFile.h"
#include "session/session.h"
#include "ui/menus/menus.h"
#include "ui/menus/textEntries.h"

namespace app {

namespace {

constexpr int loadText = 4;
constexpr int saveText = 5;
constexpr int fetchText = 6;
constexpr int sendText = 7;

void runLoad(int) { session::loadConfigurationFile(); }
void runSave(int) { session::saveConfigurationFile(); }
void runFetch(int) { session::fetchConfiguration(); }
void runSend(int) { session::sendConfiguration(); }

// Appends MENU n to the first pull-down; -1 when its text is empty.
int addEntry(int parentId, int n, ui::MenuHandler action, bool enabled) {
  ui::MenuItemSpec spec;
  spec.flags = ui::menuFlag::command | (enabled ? ui::menuFlag::enabled : 0);
  spec.parentId = static_cast<std::uint16_t>(parentId);
  return ui::addTextEntry(spec, n, action);
}

}  // namespace

void buildFileMenuEntries() {
  const ui::Menus& menus = ui::Menus::current();
  // The first pull-down must exist before this call. Without it nothing is added and the stored
  // ids keep their values. firstTitle is an index into the table, not a menu id.
  if (!menus.table || menus.firstTitle < 0) return;
  const int parentId = menus.table[menus.firstTitle].id;

  FileMenu& entries = Program::current().fileMenu;
  entries.loadEntry = addEntry(parentId, loadText, runLoad, false);
  entries.saveEntry = addEntry(parentId, saveText, runSave, false);
  // Either entry is enough for the separator; with both texts empty, fetch follows without one.
  if (entries.loadEntry >= 0 || entries.saveEntry >= 0) ui::addSeparator(parentId);
  entries.fetchEntry = addEntry(parentId, fetchText, runFetch, true);
  entries.sendEntry = addEntry(parentId, sendText, runSend, false);

  configMenu::ConfigMenu& config = configMenu::ConfigMenu::current();
  config.fileLoadEntry = entries.loadEntry;
  config.fileSaveEntry = entries.saveEntry;
}

}  // namespace app
