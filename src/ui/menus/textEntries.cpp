/*
 * Builds pull-down entries from the numbered records of the text table and hands them to
 * addMenuEntry.
 */
#include "ui/menus/textEntries.h"

#include <cstdint>

#include "text/textTable.h"

namespace ui {

int addTextEntry(MenuItemSpec& spec, int n, MenuHandler onCommand) {
  if (text::menu(n)[0] == '\0') return -1;
  return addLabelledEntry(spec, n, text::menu(n), onCommand);
}

int addLabelledEntry(MenuItemSpec& spec, int n, const char* label, MenuHandler onCommand) {
  spec.text = label;
  spec.hotLetter = static_cast<std::uint8_t>(text::keys(n));
  spec.quickHelp = text::qhlp(n);
  spec.onCommand = onCommand;
  return addMenuEntry(spec);
}

void addSeparator(int parentId) {
  MenuItemSpec separator;
  // Being enabled does not let the user choose it: selectable() also turns down an entry whose
  // text is empty.
  separator.flags = menuFlag::command | menuFlag::enabled;
  separator.parentId = static_cast<std::uint16_t>(parentId);
  separator.text = "";
  separator.quickHelp = "";
  addMenuEntry(separator);
}

}  // namespace ui
