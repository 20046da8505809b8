#include "ui/windows/screenDump.h"

namespace ui {

void screenDump() {}

}  // namespace ui
