#pragma once

#include "config/imageFields.h"

// The text numbers of the target and group, line number, number slot and
// slot mask dialogs of the configuration menu. The fields' labels are the
// core's (config/imageFields.h); the names here keep the dialogs' spelling.
namespace configMenu::slotText {

// The form of the two mode-1 line numbers.
constexpr int lineALabel = config::fieldText::lineALabel;
constexpr int lineNumbersTitle = 143;
constexpr int lineBLabel = config::fieldText::lineBLabel;
// The number slots.
constexpr int numberSlotsTitle = 144;
constexpr int slotNumberPromptBefore = config::fieldText::slotNumberPromptBefore;
constexpr int slotNumberPromptAfter = 381;
// The group masks.
constexpr int groupsTitle = 257;
constexpr int groupRowBefore = config::fieldText::groupRowBefore;
constexpr int groupRowAfter = config::fieldText::groupRowAfter;
constexpr int groupPromptBefore = 442;
constexpr int groupPromptAfter = 443;
// The slot masks shown with their numbers.
constexpr int slotNumberMasksTitle = 145;
constexpr int numberMaskRowBefore = 382;
constexpr int numberMaskRowNumber = 383;
constexpr int numberMaskRowMask = 384;
constexpr int numberMaskRowAfter = 385;
constexpr int numberMaskPromptBefore = 386;
constexpr int numberMaskPromptNumber = 387;
constexpr int numberMaskPromptAfter = 388;
constexpr int emptySlotPromptBefore = 389;
constexpr int emptySlotPromptAfter = 390;
// The slot masks.
constexpr int slotMasksTitle = 148;
constexpr int slotMaskRowBefore = config::fieldText::slotMaskRowBefore;
constexpr int slotMaskRowMask = config::fieldText::slotMaskRowMask;
constexpr int slotMaskRowAfter = 393;
constexpr int slotMaskPromptBefore = 394;
constexpr int slotMaskPromptAfter = 395;
// The messages of a refused or corrected mask.
constexpr int badMaskDigit = 146;
constexpr int numberNeedsMask = 147;
constexpr int slotZeroNeedsMask = 149;

}  // namespace configMenu::slotText
