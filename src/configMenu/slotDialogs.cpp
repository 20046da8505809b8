#include "configMenu/exchangeDialogs.h"

namespace configMenu {

void editTargetOrGroups(int) {}
void editLineNumbers(int) {}
void editNumberSlots(int) {}
void editSlotNumberMasks(int) {}
void editSlotMasks(int) {}

}  // namespace configMenu
