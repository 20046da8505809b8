#include "text/textTable.h"
#include "ui/dialogs/dialogTexts.h"
#include "ui/dialogs/dialogs.h"

namespace ui {

// Each prompt starts empty; the name lives in the Dialogs until the next one.
const char* askDumpName() {
  Dialogs& d = Dialogs::current();
  d.dumpName.fill('\0');
  if (!editText(text::text(dialogText::dumpNamePrompt), d.dumpName.data(), dumpNameLength, 0)) return nullptr;
  return d.dumpName.data();
}

}  // namespace ui
