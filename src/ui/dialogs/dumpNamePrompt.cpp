#include "ui/dialogs/dialogs.h"

namespace ui {

const char* askDumpName() { return nullptr; }

}  // namespace ui
