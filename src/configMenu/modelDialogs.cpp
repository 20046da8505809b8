#include "configMenu/exchangeDialogs.h"

namespace configMenu {

void chooseModel(int) {}
void chooseVariant(int) {}
void switchSpecialLine(int) {}
void chooseSpecialLine(int) {}
void chooseMode(int) {}
void editDigitsA(int) {}
void editDigitsB(int) {}
void chooseTargetKind(int) {}

}  // namespace configMenu
