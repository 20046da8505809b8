#include "ui/dialogs/dialogs.h"

namespace ui {

void infoBox(const char*) {}

}  // namespace ui
