/*
 * Adds the exit entry, below a separator, to the menu bar's first pull-down and routes it to the
 * program's exit slot.
 */
#include "app/programMenus.h"

#include "app/program.h"
#include "pc/keyboard.h"
#include "ui/menus/menus.h"
#include "ui/menus/textEntries.h"

namespace app {

namespace {

constexpr int exitEntry = 8;

void runExitHandler(int) {
  // The slot is read at each choice; while it is null, the entry does nothing.
  if (auto exitHandler = Program::current().exitHandler) exitHandler();
}

}  // namespace

void appendExitEntry() {
  const ui::Menus& menus = ui::Menus::current();
  if (!menus.table || menus.firstTitle < 0) return;
  const int parentId = menus.table[menus.firstTitle].id;
  ui::addSeparator(parentId);
  ui::MenuItemSpec spec;
  spec.flags = ui::menuFlag::command | ui::menuFlag::enabled;
  spec.parentId = static_cast<std::uint16_t>(parentId);
  spec.accelerator = pc::Keyboard::ALT_F10;
  ui::addTextEntry(spec, exitEntry, runExitHandler);
}

}  // namespace app
