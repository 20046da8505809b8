#include "ui/dialogs/dialogs.h"

namespace ui {

int confirmBox(const char*) { return 0; }

}  // namespace ui
