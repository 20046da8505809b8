#include "ui/dialogs/dialogs.h"

namespace ui {

void messageBox(const char*) {}
void messageBox3(const char*, const char*, const char*) {}

}  // namespace ui
