#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "config/imageLayout.h"

// The fields of the configuration image as the user sees them: for each
// field of the header and of a line record its machine key, the text that
// names it, the bytes it is read from and the texts of its values. The
// console's dialogs and the command line's show and diff name the fields
// from this one table, so a label or an offset lives in one place.

namespace config {

// A text number that names nothing.
inline constexpr int noText = -1;

// The TEXT numbers of the fields' labels and values.
namespace fieldText {
// Header fields.
inline constexpr int modelTitle = 131;
inline constexpr int variantTitle = 135;
inline constexpr int specialTitle = 136;
inline constexpr int modeTitle = 139;
inline constexpr int digitsAPrompt = 140;
inline constexpr int digitsBPrompt = 141;
inline constexpr int lineALabel = 142;
inline constexpr int targetTitle = 256;
inline constexpr int lineBLabel = 259;
inline constexpr int slotNumberPromptBefore = 380;
inline constexpr int slotMaskRowBefore = 391;
inline constexpr int slotMaskRowMask = 392;
inline constexpr int groupRowBefore = 437;
inline constexpr int groupRowAfter = 438;
// The header fields of the exchange information: the label before the
// value and the text after it; a version puts its own text between its
// major and minor number.
inline constexpr int versionBefore = 307;
inline constexpr int versionBetween = 308;
inline constexpr int versionAfter = 309;
inline constexpr int typeBefore = 318;
inline constexpr int typeAfter = 319;
inline constexpr int cardsBefore = 320;
inline constexpr int cardsAfter = 321;
inline constexpr int linesBefore = 322;
inline constexpr int linesAfter = 323;
inline constexpr int languageBefore = 435;
inline constexpr int languageAfter = 436;
// Values of header fields.
inline constexpr int variantEight = 133;
inline constexpr int variantTen = 134;
inline constexpr int modeZero = 137;
inline constexpr int modeOne = 138;
inline constexpr int noSpecialLine = 251;
inline constexpr int oneTarget = 254;
inline constexpr int fourGroups = 255;
// A switch, and the special line flag.
inline constexpr int on = 69;
inline constexpr int off = 70;
// Line record fields.
inline constexpr int firstClassName = 150;  // classes 0 to 4: TEXT 150 to 154
inline constexpr int firstKindName = 170;   // kinds 0 to 5: TEXT 170 to 175
inline constexpr int classLabel = 192;
inline constexpr int kindLabel = 195;
inline constexpr int switchALabel = 198;
inline constexpr int targetLabel = 200;
inline constexpr int codeLabel = 201;
inline constexpr int switchBLabel = 248;
// Lines as the line list names them: its two choices that are no line
// ("none" and "an external number", which also labels a record's external
// number), and a line by its number.
inline constexpr int firstChoice = 23;
inline constexpr int secondChoice = 24;
inline constexpr int extensionBefore = 324;
inline constexpr int extensionAfter = 325;
inline constexpr int trunkBefore = 326;
inline constexpr int trunkAfter = 327;
// A line as the line settings title and the special line list name it.
inline constexpr int lineTitleBefore = 397;
inline constexpr int lineTitleAfter = 398;
}  // namespace fieldText

// The MENU number of the entry whose name labels the special line flag.
namespace fieldMenu {
inline constexpr int specialFlag = 20;
}  // namespace fieldMenu

// What a field holds. A repeated field (a group mask, a number slot, a slot
// mask) has one entry per repetition, all with the same id.
enum class FieldId {
  // Header fields.
  model,
  exchangeType,
  cardCount,
  lineCount,
  variant,
  version,
  languageNumber,
  mode,
  specialFlag,
  specialLine,
  targetNumber,
  groupMask,
  lineNumberA,
  lineNumberB,
  digitsA,
  digitsB,
  numberSlot,
  slotMask,
  // Line record fields.
  lineClass,
  lineKind,
  target,
  switchA,
  switchB,
  code,
  externalNumber,
};

// The lines whose records use a record field.
enum class FieldLines { all, extensions, longFormatExtensions };

// The words of a field's values: a row of texts (row r reads TEXT
// firstText + r; which row a value reads is the field's own rule), on and
// off, or none where the number or the digits are the words.
struct FieldValues {
  int firstText = noText;
  int count = 0;
  bool onOff = false;
};

struct ImageField {
  FieldId id;
  // The JSON key; a repeated field's number follows it.
  std::string_view key;
  // A repeated field's number (a group counts from 1, a slot from 0), or -1.
  int number = -1;
  // The label: TEXT `label` (MENU `label` where labelIsMenu), then for a
  // repeated field its number and TEXT labelAfterNumber. Where the label
  // introduces the value in a line of text, TEXT afterValue follows the value.
  int label = noText;
  bool labelIsMenu = false;
  int labelAfterNumber = noText;
  int afterValue = noText;
  // The bytes the field is read from: offsets in the header or in the line
  // record; size 0 for a field derived from other fields.
  std::size_t offset = 0;
  std::size_t size = 0;
  FieldValues values{};
  FieldLines lines = FieldLines::all;
};

namespace detail {

constexpr std::size_t headerFieldCount = 15 + header::groupCount + 2 * header::slotCount;
constexpr std::size_t recordFieldCount = 7;

constexpr FieldValues valueRow(int firstText, int count) { return FieldValues{firstText, count, false}; }
constexpr FieldValues onOffValues() { return FieldValues{noText, 0, true}; }

// The header's fields in the order show lists them: the model and what
// makes it, the software, the modes, the target or groups, the mode-1
// settings, then each number slot with its mask.
constexpr std::array<ImageField, headerFieldCount> makeHeaderFields() {
  namespace t = fieldText;
  std::array<ImageField, headerFieldCount> fields{};
  std::size_t n = 0;
  // Adding more fields than the count, or fewer, stops the build.
  const auto add = [&fields, &n](const ImageField& f) {
    if (n == fields.size()) throw "more header fields than headerFieldCount";
    fields[n++] = f;
  };
  add({.id = FieldId::model, .key = "model", .label = t::modelTitle});
  add({.id = FieldId::exchangeType,
       .key = "exchangeType",
       .label = t::typeBefore,
       .afterValue = t::typeAfter,
       .offset = header::exchangeType,
       .size = 1});
  add({.id = FieldId::cardCount,
       .key = "cardCount",
       .label = t::cardsBefore,
       .afterValue = t::cardsAfter,
       .offset = header::cardCount,
       .size = 1});
  add({.id = FieldId::lineCount,
       .key = "lineCount",
       .label = t::linesBefore,
       .afterValue = t::linesAfter,
       .offset = header::lineCount,
       .size = 1});
  add({.id = FieldId::variant,
       .key = "variant",
       .label = t::variantTitle,
       .offset = header::variant,
       .size = 1,
       .values = valueRow(t::variantEight, 2)});
  add({.id = FieldId::version,
       .key = "version",
       .label = t::versionBefore,
       .afterValue = t::versionAfter,
       .offset = header::versionMajor,
       .size = 2});
  add({.id = FieldId::languageNumber,
       .key = "languageNumber",
       .label = t::languageBefore,
       .afterValue = t::languageAfter,
       .offset = header::languageNumber,
       .size = 2});
  add({.id = FieldId::mode,
       .key = "mode",
       .label = t::modeTitle,
       .offset = header::mode,
       .size = 1,
       .values = valueRow(t::modeZero, 2)});
  add({.id = FieldId::specialFlag,
       .key = "specialFlag",
       .label = fieldMenu::specialFlag,
       .labelIsMenu = true,
       .offset = header::specialFlag,
       .size = 1,
       .values = onOffValues()});
  add({.id = FieldId::specialLine,
       .key = "specialLine",
       .label = t::specialTitle,
       .offset = header::specialLine,
       .size = 1,
       .values = valueRow(t::noSpecialLine, 1)});
  add({.id = FieldId::targetNumber,
       .key = "targetNumber",
       .label = t::targetTitle,
       .offset = header::targetNumber,
       .size = 1,
       .values = valueRow(t::oneTarget, 2)});
  for (int g = 1; g <= header::groupCount; ++g) {
    add({.id = FieldId::groupMask,
         .key = "groupMask",
         .number = g,
         .label = t::groupRowBefore,
         .labelAfterNumber = t::groupRowAfter,
         .offset = header::groupMasks + static_cast<std::size_t>(g - 1),
         .size = 1});
  }
  add({.id = FieldId::lineNumberA,
       .key = "lineNumberA",
       .label = t::lineALabel,
       .offset = header::lineNumberA,
       .size = 1});
  add({.id = FieldId::lineNumberB,
       .key = "lineNumberB",
       .label = t::lineBLabel,
       .offset = header::lineNumberB,
       .size = 1});
  add({.id = FieldId::digitsA,
       .key = "digitsA",
       .label = t::digitsAPrompt,
       .offset = header::digitsA,
       .size = header::digitsFieldSize});
  add({.id = FieldId::digitsB,
       .key = "digitsB",
       .label = t::digitsBPrompt,
       .offset = header::digitsB,
       .size = header::digitsFieldSize});
  for (int k = 0; k < header::slotCount; ++k) {
    add({.id = FieldId::numberSlot,
         .key = "numberSlot",
         .number = k,
         .label = t::slotNumberPromptBefore,
         .offset = header::numberSlots + static_cast<std::size_t>(k) * header::slotSize,
         .size = header::slotSize});
    add({.id = FieldId::slotMask,
         .key = "slotMask",
         .number = k,
         .label = t::slotMaskRowBefore,
         .labelAfterNumber = t::slotMaskRowMask,
         .offset = header::slotMasks + static_cast<std::size_t>(k),
         .size = 1});
  }
  if (n != fields.size()) throw "fewer header fields than headerFieldCount";
  return fields;
}

}  // namespace detail

// Every header field, in the order show lists them.
inline constexpr std::array<ImageField, detail::headerFieldCount> headerFields = detail::makeHeaderFields();

// Every line record field, in the order show lists them; each names the
// lines that use it.
inline constexpr std::array<ImageField, detail::recordFieldCount> recordFields = {{
    {.id = FieldId::lineClass,
     .key = "class",
     .label = fieldText::classLabel,
     .offset = record::lineClass,
     .size = 1,
     .values = detail::valueRow(fieldText::firstClassName, 5),
     .lines = FieldLines::extensions},
    {.id = FieldId::lineKind,
     .key = "kind",
     .label = fieldText::kindLabel,
     .offset = record::lineKind,
     .size = 1,
     .values = detail::valueRow(fieldText::firstKindName, 6),
     .lines = FieldLines::extensions},
    {.id = FieldId::target,
     .key = "target",
     .label = fieldText::targetLabel,
     .offset = record::target,
     .size = 1},
    {.id = FieldId::switchA,
     .key = "switchA",
     .label = fieldText::switchALabel,
     .offset = record::switchA,
     .size = 1,
     .values = detail::onOffValues(),
     .lines = FieldLines::extensions},
    {.id = FieldId::switchB,
     .key = "switchB",
     .label = fieldText::switchBLabel,
     .offset = record::switchB,
     .size = 1,
     .values = detail::onOffValues(),
     .lines = FieldLines::longFormatExtensions},
    {.id = FieldId::code,
     .key = "code",
     .label = fieldText::codeLabel,
     .offset = record::code,
     .size = record::codeSize},
    {.id = FieldId::externalNumber,
     .key = "externalNumber",
     .label = fieldText::secondChoice,
     .offset = record::externalNumber,
     .size = record::externalNumberSize},
}};

// The field with this id; for a repeated field its first entry.
constexpr const ImageField& imageField(FieldId id) {
  for (const ImageField& f : headerFields) {
    if (f.id == id) return f;
  }
  for (const ImageField& f : recordFields) {
    if (f.id == id) return f;
  }
  return headerFields[0];  // every id has an entry; see the table test
}

// The TEXT of row `row` of a field's values. Pre: row < values.count.
constexpr int valueText(FieldId id, int row) { return imageField(id).values.firstText + row; }

// The TEXT of an on/off value.
constexpr int onOffText(bool on) { return on ? fieldText::on : fieldText::off; }

// How many named values a field has: its row of texts.
constexpr int valueCount(FieldId id) { return imageField(id).values.count; }

// The key: a repeated field's number follows its name ("groupMask1").
std::string fieldKey(const ImageField& field);

// The label from the current text table, as the language file spells it
// (code page 437): a repeated field's number and its following text are part
// of it.
std::string fieldLabel(const ImageField& field);

// Whether a line uses a record field, given whether the exchange has the
// long format.
bool lineUsesField(const ImageField& field, int lineIndex, bool longFormat);

}  // namespace config
