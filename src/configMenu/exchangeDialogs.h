#pragma once

namespace configMenu {

// The dialogs behind the configuration menu's entries that change
// exchange-wide settings of the image, each run by the menu with its own
// entry id.

// Model, trunk-card variant, special line and mode (modelDialogs.cpp).
void chooseModel(int entryId);        // MENU 17
void chooseVariant(int entryId);      // MENU 18
void switchSpecialLine(int entryId);  // MENU 20
void chooseSpecialLine(int entryId);  // MENU 50
void chooseMode(int entryId);         // MENU 23
void editDigitsA(int entryId);        // MENU 24
void editDigitsB(int entryId);        // MENU 25
void chooseTargetKind(int entryId);   // MENU 51

// Target line and groups, the two mode-1 lines, the number slots and their
// masks (slotDialogs.cpp).
void editTargetOrGroups(int entryId);   // MENU 26
void editLineNumbers(int entryId);      // MENU 27
void editNumberSlots(int entryId);      // MENU 28
void editSlotNumberMasks(int entryId);  // MENU 29
void editSlotMasks(int entryId);        // MENU 30

// The settings form of one line of the image (lineDialog.cpp). It runs
// inside the tick, for a line the user asked for while logged in.
void lineSettingsDialog(int lineIndex);

}  // namespace configMenu
