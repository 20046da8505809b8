#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "config/exchangeImage.h"
#include "configMenu/configMenu.h"
#include "configMenu/exchangeDialogs.h"
#include "configMenu/lineDialogTexts.h"
#include "configMenu/pickLine.h"
#include "lineGrid/lineGrid.h"
#include "session/session.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/listBox.h"
#include "ui/dialogs/settingsForm.h"
#include "ui/windows/windowManager.h"

namespace configMenu {

namespace {

using namespace lineDialog;

// The fields the dialog edits; each has at most one row.
enum Field { classField, kindField, targetField, switchAField, codeField, switchBField, fieldCount };

// Room for the longest value text: two texts of the table around twenty
// digits.
constexpr int valueSize = 160;

// The working copies of one line's settings while its dialog is open. Row
// actions change only these; OK writes them into the record.
struct LineDialog {
  int lineIndex = 0;
  int lineClass = 0;
  int kind = 0;
  int target = 0;
  int switchA = 0;
  int switchB = 0;
  std::string code;
  std::string externalNumber;
  // Each field's value text as the form shows it, and its row (-1: none).
  std::array<std::array<char, valueSize>, fieldCount> values{};
  std::array<int, fieldCount> rowOf{};
  // The field behind each row of the form.
  std::array<Field, ui::formRowLimit> fieldOf{};
  std::array<char, valueSize> title{};
};

const config::ExchangeImage& image() { return std::as_const(session::Session::current().image); }

bool isExtension(int lineIndex) { return lineIndex < config::firstTrunkIndex; }

bool anyFlowOf(int first) {
  for (int n = first; n < first + flowBlockSize; ++n) {
    if (flowFlagSet(n)) return true;
  }
  return false;
}

// Kind 5 exists only on small type-1 exchanges without cards, from
// software 1.92 on; while offline nobody knows the version, so it is
// offered. An unknown version (major 0) is not trusted with it.
bool recentKindAllowed() {
  const config::ExchangeImage& img = image();
  const config::ConstImageHeader h = img.header();
  const bool small =
      (h.lineCount() == 3 || h.lineCount() == 8) && h.exchangeType() == 1 && h.cardCount() == 0;
  if (!small) return false;
  if (img.offline) return true;
  const int major = h.versionMajor();
  if (major == 0) return false;
  return major > recentKindMajor || h.versionMinor() >= recentKindMinor;
}

void setValue(LineDialog& d, Field f, const char* text) {
  std::snprintf(d.values[f].data(), valueSize, "%s", text);
  if (d.rowOf[f] >= 0) ui::setFormRowValue(d.rowOf[f], d.values[f].data());
}

// A class or kind a record may hold beyond the named ones (a damaged file)
// is shown as its number and kept unless the user picks another.
void showNamed(LineDialog& d, Field f, int value, int firstText, int values) {
  if (value >= 0 && value < values) {
    setValue(d, f, text::text(firstText + value));
  } else {
    char number[8];
    std::snprintf(number, sizeof number, "%d", value);
    setValue(d, f, number);
  }
}

void showSwitch(LineDialog& d, Field f, int value) {
  setValue(d, f, text::text(value != 0 ? textNumber::switchOn : textNumber::switchOff));
}

void showExternalTarget(LineDialog& d) {
  char shown[valueSize];
  std::snprintf(shown, sizeof shown, "%s%s%s", text::text(textNumber::externalBefore),
                d.externalNumber.c_str(), text::text(textNumber::externalAfter));
  setValue(d, targetField, shown);
}

void showTarget(LineDialog& d) {
  if (d.target == config::record::targetNone) {
    setValue(d, targetField, text::text(textNumber::noTargetAtOpening));
  } else if (d.target == config::record::targetExternal) {
    showExternalTarget(d);
  } else {
    char shown[16];
    std::snprintf(shown, sizeof shown, targetLineFormat, d.target);
    setValue(d, targetField, shown);
  }
}

// A list of the class or kind values whose FLOW flag is set. Its rows are
// those values in increasing order.
struct ValueList {
  int label;
  int firstFlow;
  int firstText;
  int values;
  // The value that also needs recentKindAllowed, or -1.
  int restricted;
};
constexpr ValueList classList{textNumber::classLabel, firstClassFlow, textNumber::firstClassName, classValues,
                              -1};
constexpr ValueList kindList{textNumber::kindLabel, firstKindFlow, textNumber::firstKindName, kindValues,
                             recentKind};

void chooseValue(LineDialog& d, const ValueList& list, Field f, int& working) {
  char rows[kindValues][ui::listItemSize] = {};
  int valueOf[kindValues] = {};
  int count = 0;
  int initial = 0;
  std::size_t widest = 0;
  for (int v = 0; v < list.values; ++v) {
    if (!flowFlagSet(list.firstFlow + v)) continue;
    if (v == list.restricted && !recentKindAllowed()) continue;
    std::snprintf(rows[count], ui::listItemSize, "%s", text::text(list.firstText + v));
    widest = std::max(widest, std::strlen(rows[count]));
    if (v == working) initial = count;
    valueOf[count++] = v;
  }
  // Only flags beyond the named values are set: nothing to choose.
  if (count == 0) return;
  const int row = ui::choiceList(text::text(list.label), rows, count, static_cast<int>(widest) + 1, initial);
  if (row < 0 || row >= count || valueOf[row] == working) return;
  working = valueOf[row];
  showNamed(d, f, working, list.firstText, list.values);
}

void chooseSwitch(LineDialog& d, int label, Field f, int& working) {
  char rows[2][ui::listItemSize] = {};
  std::snprintf(rows[0], ui::listItemSize, "%s", text::text(textNumber::switchOff));
  std::snprintf(rows[1], ui::listItemSize, "%s", text::text(textNumber::switchOn));
  const int width = static_cast<int>(std::max(std::strlen(rows[0]), std::strlen(rows[1]))) + 1;
  const int current = working != 0 ? 1 : 0;
  const int row = ui::choiceList(text::text(label), rows, 2, width, current);
  if (row < 0 || row > 1 || row == current) return;
  working = row;
  showSwitch(d, f, working);
}

void editClass(LineDialog& d) { chooseValue(d, classList, classField, d.lineClass); }
void editKind(LineDialog& d) { chooseValue(d, kindList, kindField, d.kind); }
void editSwitchA(LineDialog& d) { chooseSwitch(d, textNumber::switchALabel, switchAField, d.switchA); }
void editSwitchB(LineDialog& d) { chooseSwitch(d, textNumber::switchBLabel, switchBField, d.switchB); }

void editExternalNumber(LineDialog& d) {
  char entry[externalDigits + 1] = {};
  std::snprintf(entry, sizeof entry, "%s", d.externalNumber.c_str());
  if (!ui::editText(text::text(textNumber::externalPrompt), entry, externalDigits, 1)) return;
  if (entry[0] == '\0') {
    ui::messageBox(text::text(textNumber::externalMissing));
    return;
  }
  d.externalNumber = entry;
  d.target = config::record::targetExternal;
  showExternalTarget(d);
}

void editTarget(LineDialog& d) {
  int preselect = d.target;
  if (d.target == config::record::targetNone) preselect = pickAllLines;
  if (d.target == config::record::targetExternal) preselect = pickSecondChoice;
  const int chosen = pickLine(preselect, 2);
  if (chosen == pickCancelled) return;
  if (chosen == pickAllLines) {
    d.target = config::record::targetNone;
    setValue(d, targetField, noTargetChosen);
    return;
  }
  if (chosen == pickSecondChoice) {
    editExternalNumber(d);
    return;
  }
  if (chosen < 0 || chosen >= config::lineCount) return;
  if (chosen == d.lineIndex) {
    ui::messageBox(text::text(textNumber::ownLineAsTarget));
    return;
  }
  d.target = config::lineNumber(chosen);
  showTarget(d);
}

void editCode(LineDialog& d) {
  char entry[codeDigits + 1] = {};
  std::snprintf(entry, sizeof entry, "%s", d.code.c_str());
  if (!ui::editText(text::text(textNumber::codePrompt), entry, codeDigits, 1)) return;
  d.code = entry;
  setValue(d, codeField, entry);
}

void showClass(LineDialog& d) {
  showNamed(d, classField, d.lineClass, textNumber::firstClassName, classValues);
}
void showKind(LineDialog& d) { showNamed(d, kindField, d.kind, textNumber::firstKindName, kindValues); }
void showSwitchA(LineDialog& d) { showSwitch(d, switchAField, d.switchA); }
void showSwitchB(LineDialog& d) { showSwitch(d, switchBField, d.switchB); }
void showCode(LineDialog& d) { setValue(d, codeField, d.code.c_str()); }

bool classShown(int lineIndex) { return isExtension(lineIndex) && anyFlowOf(firstClassFlow); }
bool kindShown(int lineIndex) { return isExtension(lineIndex) && anyFlowOf(firstKindFlow); }
bool allLines(int) { return true; }
bool extensionsOnly(int lineIndex) { return isExtension(lineIndex); }
bool longFormatExtensions(int lineIndex) { return isExtension(lineIndex) && image().hasLongFormat(); }

// The rows of the form, in their order.
struct RowSpec {
  Field field;
  bool (*shown)(int lineIndex);
  int label;
  void (*show)(LineDialog&);
  void (*edit)(LineDialog&);
};
constexpr std::array<RowSpec, fieldCount> rowSpecs = {{
    {classField, classShown, textNumber::classLabel, showClass, editClass},
    {kindField, kindShown, textNumber::kindLabel, showKind, editKind},
    {targetField, allLines, textNumber::targetLabel, showTarget, editTarget},
    {switchAField, extensionsOnly, textNumber::switchALabel, showSwitchA, editSwitchA},
    {codeField, allLines, textNumber::codeLabel, showCode, editCode},
    {switchBField, longFormatExtensions, textNumber::switchBLabel, showSwitchB, editSwitchB},
}};

void runRow(LineDialog& d, int row) {
  if (row < 0 || row >= ui::formRowLimit) return;
  const Field f = d.fieldOf[row];
  for (const RowSpec& spec : rowSpecs) {
    if (spec.field == f) spec.edit(d);
  }
}

void load(LineDialog& d, int lineIndex) {
  const config::ConstLineRecord r = image().record(lineIndex);
  d.lineIndex = lineIndex;
  d.lineClass = r.lineClass();
  d.kind = r.lineKind();
  d.target = r.target();
  d.switchA = r.switchA();
  d.switchB = r.switchB();
  d.code = r.code().substr(0, codeDigits);
  d.externalNumber = r.externalNumber().substr(0, externalDigits);
  d.rowOf.fill(-1);
}

// Bytes 1 to 4 and 17 take the working values (for a trunk position the
// ones loaded, unchanged), the code and the external number are packed
// anew; the index and the reserved bytes stay.
void store(const LineDialog& d) {
  const config::LineRecord r = session::Session::current().image.record(d.lineIndex);
  r.setLineClass(static_cast<std::uint8_t>(d.lineClass));
  r.setLineKind(static_cast<std::uint8_t>(d.kind));
  r.setTarget(static_cast<std::uint8_t>(d.target));
  r.setSwitchA(static_cast<std::uint8_t>(d.switchA));
  r.setSwitchB(static_cast<std::uint8_t>(d.switchB));
  r.setCode(d.code);
  r.setExternalNumber(d.externalNumber);
}

}  // namespace

void lineSettingsDialog(int lineIndex) {
  // The tick never starts the dialog while a form is in use; if it did, the
  // rows would only be added to that form.
  if (lineIndex < 0 || lineIndex >= config::lineCount || ui::formInUse()) return;
  LineDialog d;
  load(d, lineIndex);
  const ui::FormActionsScope actions;
  const auto run = [&d](int row) { runRow(d, row); };
  for (const RowSpec& spec : rowSpecs) {
    if (!spec.shown(lineIndex)) continue;
    spec.show(d);
    const int row = ui::addFormRow(text::text(spec.label), d.values[spec.field].data(), run);
    if (row < 0) continue;
    d.rowOf[spec.field] = row;
    d.fieldOf[row] = spec.field;
  }
  std::snprintf(d.title.data(), valueSize, "%s%d%s", text::text(textNumber::titleBefore),
                config::lineNumber(lineIndex), text::text(textNumber::titleAfter));
  ui::openSettingsForm(d.title.data());
  int answer = ui::formUndecided;
  while ((answer = ui::pollSettingsForm()) == ui::formUndecided) {
  }
  if (answer != ui::formOk) return;

  store(d);
  session::Session& s = session::Session::current();
  s.image.modified = true;
  lineGrid::GridLayout& grid = lineGrid::configurationGrid();
  grid.redraw = true;
  ui::refreshWindow(grid.window);
  offerSend();
}

}  // namespace configMenu
