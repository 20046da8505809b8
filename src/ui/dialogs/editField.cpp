#include "ui/dialogs/dialogs.h"

namespace ui {

int editField(const char*, char*, int, int) { return 0; }
int editText(const char*, char*, int, int) { return 0; }
int editPassword(const char*, char*, int, int) { return 0; }
void drawMasked(int, int, const char*) {}

}  // namespace ui
