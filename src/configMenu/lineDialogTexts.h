#pragma once

// The numbers of the texts and FLOW flags of the line settings dialog.
namespace configMenu::lineDialog {

namespace textNumber {
constexpr int firstClassName = 150;  // classes 0 to 4: TEXT 150 to 154
constexpr int firstKindName = 170;   // kinds 0 to 5: TEXT 170 to 175
constexpr int externalPrompt = 190;
constexpr int classLabel = 192;
constexpr int kindLabel = 195;
constexpr int externalMissing = 196;
constexpr int ownLineAsTarget = 197;
constexpr int switchALabel = 198;
constexpr int codePrompt = 199;
constexpr int targetLabel = 200;
constexpr int codeLabel = 201;
constexpr int switchBLabel = 248;
constexpr int externalBefore = 395;
constexpr int externalAfter = 396;
constexpr int titleBefore = 397;
constexpr int titleAfter = 398;
constexpr int noTargetAtOpening = 491;
constexpr int switchOn = 69;
constexpr int switchOff = 70;
}  // namespace textNumber

// FLOW 10 + v offers class v, FLOW 20 + v offers kind v; the row of a list
// is shown while any flag of its block of ten is set.
constexpr int firstClassFlow = 10;
constexpr int firstKindFlow = 20;
constexpr int flowBlockSize = 10;

constexpr int classValues = 5;  // 0 to 4
constexpr int kindValues = 6;   // 0 to 5
// The kind that only recent small exchanges know.
constexpr int recentKind = 5;
// The first software version that knows it: 1.92.
constexpr int recentKindMajor = 1;
constexpr int recentKindMinor = 92;

// What the target row shows once "none" was chosen in the dialog (the
// opening shows TEXT 491 for the same value), and how it shows another line.
constexpr const char* noTargetChosen = "---";
constexpr const char* targetLineFormat = "#%d";

// The longest code and external number the entries take.
constexpr int codeDigits = 4;
constexpr int externalDigits = 20;

}  // namespace configMenu::lineDialog
