#include "ui/dialogs/dialogs.h"

namespace ui {

void linesBox(const char (*)[linesBoxLineSize], int, int) {}

}  // namespace ui
