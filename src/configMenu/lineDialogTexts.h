#pragma once

#include "config/imageFields.h"

// The numbers of the texts and FLOW flags of the line settings dialog. The
// words of the record's fields are the core's (config/imageFields.h); the
// names here keep the dialog's spelling.
namespace configMenu::lineDialog {

namespace textNumber {
constexpr int firstClassName = config::imageField(config::FieldId::lineClass).values.firstText;
constexpr int firstKindName = config::imageField(config::FieldId::lineKind).values.firstText;
constexpr int externalPrompt = 190;
constexpr int classLabel = config::imageField(config::FieldId::lineClass).label;
constexpr int kindLabel = config::imageField(config::FieldId::lineKind).label;
constexpr int externalMissing = 196;
constexpr int ownLineAsTarget = 197;
constexpr int switchALabel = config::imageField(config::FieldId::switchA).label;
constexpr int codePrompt = 199;
constexpr int targetLabel = config::imageField(config::FieldId::target).label;
constexpr int codeLabel = config::imageField(config::FieldId::code).label;
constexpr int switchBLabel = config::imageField(config::FieldId::switchB).label;
constexpr int externalBefore = 395;
constexpr int externalAfter = 396;
constexpr int titleBefore = config::fieldText::lineTitleBefore;
constexpr int titleAfter = config::fieldText::lineTitleAfter;
constexpr int noTargetAtOpening = 491;
constexpr int switchOn = config::onOffText(true);
constexpr int switchOff = config::onOffText(false);
}  // namespace textNumber

// FLOW 10 + v offers class v, FLOW 20 + v offers kind v; the row of a list
// is shown while any flag of its block of ten is set.
constexpr int firstClassFlow = 10;
constexpr int firstKindFlow = 20;
constexpr int flowBlockSize = 10;

constexpr int classValues = config::valueCount(config::FieldId::lineClass);  // 0 to 4
constexpr int kindValues = config::valueCount(config::FieldId::lineKind);    // 0 to 5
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
