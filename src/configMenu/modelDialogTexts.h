#pragma once

// The text numbers of the model, variant, special line, mode, digit string
// and target dialogs of the configuration menu.
namespace configMenu::modelText {

constexpr int specialOn = 69;
constexpr int specialOff = 70;
constexpr int modelTitle = 131;
constexpr int variantEight = 133;
constexpr int variantTen = 134;
constexpr int variantTitle = 135;
constexpr int specialTitle = 136;
constexpr int modeZero = 137;
constexpr int modeOne = 138;
constexpr int modeTitle = 139;
constexpr int digitsAPrompt = 140;
constexpr int digitsBPrompt = 141;
constexpr int discardChanges = 235;
constexpr int noSpecialLine = 251;
constexpr int oneTarget = 254;
constexpr int fourGroups = 255;
constexpr int targetTitle = 256;
constexpr int specialLineBefore = 397;
constexpr int specialLineAfter = 398;

}  // namespace configMenu::modelText
