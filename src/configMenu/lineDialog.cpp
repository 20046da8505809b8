#include "configMenu/exchangeDialogs.h"

namespace configMenu {

void lineSettingsDialog(int) {}

}  // namespace configMenu
