#pragma once

#include "config/imageFields.h"

// The numbers of the texts and menu entries of the configuration menu, of
// its access control, of the exchange information box and of the line list.
// The words of the image's fields are the core's (config/imageFields.h).
namespace configMenu {

// MENU, KEYS and QHLP numbers of the title and the entries.
namespace menuNumber {
constexpr int title = 16;
constexpr int exchangeModel = 17;
constexpr int cardVariant = 18;
constexpr int exchangeInfo = 19;
constexpr int specialFlag = config::fieldMenu::specialFlag;
constexpr int login = 21;
constexpr int changePassword = 22;
constexpr int mode = 23;
constexpr int digitsA = 24;
constexpr int digitsB = 25;
constexpr int targetOrGroups = 26;
constexpr int lineNumbers = 27;
constexpr int numberSlots = 28;
constexpr int slotMasksWithNumbers = 29;
constexpr int slotMasks = 30;
constexpr int lineSettings = 31;
constexpr int factoryReset = 32;
constexpr int specialLine = 50;
constexpr int targetChoice = 51;
}  // namespace menuNumber

namespace textNumber {
constexpr int notLoggedIn = 13;  // a line dialog asked for before the login
// The exchange information box's own words for the variant and the mode.
constexpr int variantEight = 18;
constexpr int variantTen = 19;
constexpr int modeOne = 20;
constexpr int modeZero = 21;
// The line list.
constexpr int allLines = 22;                                   // kind 1
constexpr int firstChoice = config::fieldText::firstChoice;    // kind 2, answer 255
constexpr int secondChoice = config::fieldText::secondChoice;  // kind 2, answer 254
constexpr int lineListTitle = 25;
constexpr int extensionBefore = config::fieldText::extensionBefore;
constexpr int extensionAfter = config::fieldText::extensionAfter;
constexpr int trunkBefore = config::fieldText::trunkBefore;
constexpr int trunkAfter = config::fieldText::trunkAfter;
// Access control.
constexpr int loginPrompt = 67;
constexpr int wrongPassword = 68;
constexpr int oldPasswordPrompt = 203;
constexpr int newPasswordPrompt = 204;
constexpr int passwordsDiffer = 205;
constexpr int confirmPasswordPrompt = 206;
// Sending and resetting.
constexpr int offerSend = 132;
constexpr int confirmFactoryReset = 193;
constexpr int factoryResetDone = 194;
}  // namespace textNumber

// The FLOW flags that offer the exchange models.
constexpr int firstModelFlow = 0;
constexpr int lastModelFlow = 9;

// The longest password the entry fields take.
constexpr int passwordLength = 30;

}  // namespace configMenu
