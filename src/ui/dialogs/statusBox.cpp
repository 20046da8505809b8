#include "ui/dialogs/dialogs.h"

namespace ui {

void openStatusBox(const char*) {}
void updateStatusBox(const char*) {}
void closeStatusBox() {}

}  // namespace ui
