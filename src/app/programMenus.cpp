#include "app/programMenus.h"

#include "app/program.h"
#include "pc/keyboard.h"
#include "text/textTable.h"
#include "ui/menus/menus.h"

namespace app {

namespace {

constexpr int exitEntry = 8;

void runExitHandler(int) {
  if (auto exitHandler = Program::current().exitHandler) exitHandler();
}

}  // namespace

void appendExitEntry() {
  const ui::Menus& menus = ui::Menus::current();
  if (!menus.table || menus.firstTitle < 0) return;
  ui::MenuItemSpec spec;
  spec.flags = ui::menuFlag::command | ui::menuFlag::enabled;
  spec.parentId = menus.table[menus.firstTitle].id;
  spec.text = "";
  spec.quickHelp = "";
  ui::addMenuEntry(spec);
  if (text::menu(exitEntry)[0] == '\0') return;
  spec.text = text::menu(exitEntry);
  spec.hotLetter = static_cast<std::uint8_t>(text::keys(exitEntry));
  spec.quickHelp = text::qhlp(exitEntry);
  spec.accelerator = pc::Keyboard::ALT_F10;
  spec.onCommand = runExitHandler;
  ui::addMenuEntry(spec);
}

}  // namespace app
