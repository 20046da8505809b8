#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "config/exchangeImage.h"
#include "config/extensionMasks.h"
#include "configMenu/configMenu.h"
#include "configMenu/exchangeDialogs.h"
#include "configMenu/pickLine.h"
#include "configMenu/slotDialogTexts.h"
#include "lineGrid/lineGrid.h"
#include "session/session.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/listBox.h"
#include "ui/dialogs/settingsForm.h"

namespace configMenu {

namespace {

using config::ConstImageHeader;
using config::ImageHeader;
using config::maskDigits;
using config::MaskEntry;
using config::maskEntryLimit;
using config::MaskEntryResult;
using config::maskEntryText;
using config::parseMaskEntry;
using text::text;

constexpr int slotCount = config::header::slotCount;
constexpr int groupCount = config::header::groupCount;
constexpr int slotDigitLimit = 10;
constexpr int slotListWidth = 15;
constexpr std::uint8_t allExtensions = 0xFF;

config::ExchangeImage& image() { return session::Session::current().image; }

// Copies `row` into a list item, cut to what an item holds.
void setItem(char (&item)[ui::listItemSize], const std::string& row) {
  std::snprintf(item, ui::listItemSize, "%s", row.c_str());
}

std::string numbered(int before, int n, int after) { return text(before) + std::to_string(n) + text(after); }

// The digits padded with blanks to ten places; longer ones are kept whole.
std::string padded(std::string digits) {
  if (digits.size() < slotDigitLimit) digits.resize(slotDigitLimit, ' ');
  return digits;
}

// One of the three lists of extension masks: the four group masks, the slot
// masks shown with their numbers, and the slot masks alone. Each row is one
// mask; choosing it asks for the mask's digits and stores them at once.
struct MaskList {
  int title;
  int rows;
  std::uint8_t (*read)(const ConstImageHeader& h, int row);
  void (*write)(const ImageHeader& h, int row, std::uint8_t mask);
  std::string (*rowText)(const ConstImageHeader& h, int row);
  std::string (*prompt)(const ConstImageHeader& h, int row);
  // A slot that holds a number must keep at least one extension.
  bool numberNeedsMask;
  // Slot 0 must never be left empty: an empty one takes every extension.
  bool slotZeroNeedsMask;
  // The list is as wide as its first row; otherwise as its longest.
  bool widthOfFirstRow;
  // The configuration window shows this list's masks.
  bool redrawsConfiguration;
};

const MaskList groupMasks = {
    .title = slotText::groupsTitle,
    .rows = groupCount,
    .read = [](const ConstImageHeader& h, int row) { return h.groupMask(row + 1); },
    .write = [](const ImageHeader& h, int row, std::uint8_t mask) { h.setGroupMask(row + 1, mask); },
    .rowText =
        [](const ConstImageHeader& h, int row) {
          return numbered(slotText::groupRowBefore, row + 1, slotText::groupRowAfter) + "  " +
                 maskDigits(h.groupMask(row + 1), h.lineCount());
        },
    .prompt =
        [](const ConstImageHeader&, int row) {
          return numbered(slotText::groupPromptBefore, row + 1, slotText::groupPromptAfter);
        },
    .numberNeedsMask = false,
    .slotZeroNeedsMask = false,
    .widthOfFirstRow = true,
    .redrawsConfiguration = true,
};

const MaskList slotNumberMasks = {
    .title = slotText::slotNumberMasksTitle,
    .rows = slotCount,
    .read = [](const ConstImageHeader& h, int row) { return h.slotMask(row); },
    .write = [](const ImageHeader& h, int row, std::uint8_t mask) { h.setSlotMask(row, mask); },
    .rowText =
        [](const ConstImageHeader& h, int row) {
          return numbered(slotText::numberMaskRowBefore, row, slotText::numberMaskRowNumber) +
                 padded(h.slotDigits(row)) + text(slotText::numberMaskRowMask) +
                 maskDigits(h.slotMask(row), h.lineCount()) + text(slotText::numberMaskRowAfter);
        },
    .prompt =
        [](const ConstImageHeader& h, int row) {
          const std::string number = h.slotDigits(row);
          if (number.empty())
            return numbered(slotText::emptySlotPromptBefore, row, slotText::emptySlotPromptAfter);
          return numbered(slotText::numberMaskPromptBefore, row, slotText::numberMaskPromptNumber) + number +
                 text(slotText::numberMaskPromptAfter);
        },
    .numberNeedsMask = true,
    .slotZeroNeedsMask = false,
    .widthOfFirstRow = false,
    .redrawsConfiguration = false,
};

const MaskList slotMasks = {
    .title = slotText::slotMasksTitle,
    .rows = slotCount,
    .read = [](const ConstImageHeader& h, int row) { return h.slotMask(row); },
    .write = [](const ImageHeader& h, int row, std::uint8_t mask) { h.setSlotMask(row, mask); },
    .rowText =
        [](const ConstImageHeader& h, int row) {
          return numbered(slotText::slotMaskRowBefore, row, slotText::slotMaskRowMask) +
                 maskDigits(h.slotMask(row), h.lineCount()) + text(slotText::slotMaskRowAfter);
        },
    .prompt =
        [](const ConstImageHeader&, int row) {
          return numbered(slotText::slotMaskPromptBefore, row, slotText::slotMaskPromptAfter);
        },
    .numberNeedsMask = false,
    .slotZeroNeedsMask = true,
    .widthOfFirstRow = false,
    .redrawsConfiguration = false,
};

// Asks for the digits of one mask and stores them when they are sound. A
// refused entry changes nothing; the image is read again after the entry,
// since the tick may have changed it meanwhile.
void editMask(const MaskList& list, int row) {
  const ImageHeader h = image().header();
  const int lines = h.lineCount();
  char buffer[ui::entryTextLimit + 1];
  std::snprintf(buffer, sizeof buffer, "%s", maskEntryText(list.read(h, row), lines).c_str());
  const std::string prompt = list.prompt(h, row);
  if (!ui::editText(prompt.c_str(), buffer, maskEntryLimit(lines), 1)) return;

  const bool numberInSlot = list.numberNeedsMask && !h.slotDigits(row).empty();
  const MaskEntry entry = parseMaskEntry(buffer, lines, numberInSlot);
  if (entry.result == MaskEntryResult::badDigit) {
    ui::messageBox(text(slotText::badMaskDigit));
    return;
  }
  if (entry.result == MaskEntryResult::emptyForNumber) {
    ui::messageBox(text(slotText::numberNeedsMask));
    return;
  }
  list.write(h, row, entry.mask);
  image().modified = true;
  if (list.slotZeroNeedsMask && h.slotMask(0) == 0) {
    ui::messageBox(text(slotText::slotZeroNeedsMask));
    h.setSlotMask(0, allExtensions);
  }
}

// The repeating list of `list`: shown again after each chosen row, with that
// row preselected and every row rebuilt from the image, until cancelled.
void runMaskList(const MaskList& list) {
  char items[slotCount][ui::listItemSize] = {};
  int chosen = 0;
  for (;;) {
    const ConstImageHeader h = std::as_const(image()).header();
    std::size_t longest = 0;
    for (int r = 0; r < list.rows; ++r) {
      setItem(items[r], list.rowText(h, r));
      longest = std::max(longest, std::strlen(items[r]));
    }
    const std::size_t width = list.widthOfFirstRow ? std::strlen(items[0]) : longest;
    const int row = ui::editList(text(list.title), items, list.rows, static_cast<int>(width) + 1, chosen);
    if (row < 0 || row >= list.rows) break;
    chosen = row;
    editMask(list, row);
  }
  if (list.redrawsConfiguration) lineGrid::configurationGrid().redraw = true;
  offerSend();
}

// The single target line that stands instead of the groups.
void pickTargetLine() {
  const ImageHeader h = image().header();
  const int lineIndex = pickLine(h.targetNumber(), 0);
  if (lineIndex < 0) return;
  const int number = config::lineNumber(lineIndex);
  h.setTargetNumber(static_cast<std::uint8_t>(number));
  image().modified = true;
  // The special line and the target cannot be the same extension.
  if (h.specialLine() + config::firstExtensionNumber - 1 == number) h.setSpecialLine(0);
}

// The form of the two mode-1 line numbers, while it is open: the working
// numbers and the value texts the form shows for them.
struct LineNumbersForm {
  std::array<int, 2> numbers{};
  std::array<bool, 2> chosen{};
  std::array<std::array<char, 8>, 2> values{};

  void show(int row) { std::snprintf(values[row].data(), values[row].size(), "%2d  ", numbers[row] & 0xFF); }
};
// A row's change button: a chosen line becomes the row's working number and
// marks the image modified at once, whatever the form's end.
void chooseFormLine(LineNumbersForm& form, int row) {
  if (row < 0 || row > 1) return;
  const int lineIndex = pickLine(form.numbers[row], 0);
  if (lineIndex < 0) return;
  form.numbers[row] = config::lineNumber(lineIndex);
  form.chosen[row] = true;
  form.show(row);
  ui::setFormRowValue(row, form.values[row].data());
  image().modified = true;
}

}  // namespace

void editTargetOrGroups(int) {
  if (std::as_const(image()).header().targetNumber() != 0) {
    pickTargetLine();
    lineGrid::configurationGrid().redraw = true;
    offerSend();
    return;
  }
  runMaskList(groupMasks);
}

void editLineNumbers(int) {
  LineNumbersForm form;
  const ConstImageHeader h = std::as_const(image()).header();
  form.numbers = {h.lineNumberA(), h.lineNumberB()};
  form.show(0);
  form.show(1);
  int result = ui::formUndecided;
  {
    const ui::FormActionsScope actions;
    const auto choose = [&form](int row) { chooseFormLine(form, row); };
    ui::addFormRow(text(slotText::lineALabel), form.values[0].data(), choose);
    ui::addFormRow(text(slotText::lineBLabel), form.values[1].data(), choose);
    ui::openSettingsForm(text(slotText::lineNumbersTitle));
    while (result == ui::formUndecided) result = ui::pollSettingsForm();
  }
  if (result != ui::formOk) return;
  // Only a number the user chose is written, so that one left alone keeps
  // what a fetch may have brought while the form was open.
  const ImageHeader w = image().header();
  if (form.chosen[0]) w.setLineNumberA(static_cast<std::uint8_t>(form.numbers[0]));
  if (form.chosen[1]) w.setLineNumberB(static_cast<std::uint8_t>(form.numbers[1]));
  offerSend();
}

// The slots' digits are edited in working rows; only the slots the user
// confirmed are packed back when the list ends, so that a slot left alone
// keeps its bytes even if a fetch changed it while the list was open.
void editNumberSlots(int) {
  std::array<std::string, slotCount> digits;
  std::array<bool, slotCount> edited{};
  {
    const ConstImageHeader h = std::as_const(image()).header();
    for (int k = 0; k < slotCount; ++k) digits[k] = h.slotDigits(k);
  }
  char items[slotCount][ui::listItemSize] = {};
  int chosen = 0;
  for (;;) {
    for (int k = 0; k < slotCount; ++k)
      std::snprintf(items[k], ui::listItemSize, "#%d: %s", k, digits[k].c_str());
    const int row = ui::editList(text(slotText::numberSlotsTitle), items, slotCount, slotListWidth, chosen);
    if (row < 0 || row >= slotCount) break;
    chosen = row;
    char buffer[ui::entryTextLimit + 1];
    std::snprintf(buffer, sizeof buffer, "%s", digits[row].c_str());
    const std::string prompt =
        numbered(slotText::slotNumberPromptBefore, row, slotText::slotNumberPromptAfter);
    if (!ui::editText(prompt.c_str(), buffer, slotDigitLimit, 1)) continue;
    digits[row] = buffer;
    edited[row] = true;
    image().modified = true;
  }
  const ImageHeader h = image().header();
  for (int k = 0; k < slotCount; ++k) {
    if (edited[k]) h.setSlotDigits(k, digits[k]);
  }
}

void editSlotNumberMasks(int) { runMaskList(slotNumberMasks); }

void editSlotMasks(int) { runMaskList(slotMasks); }

}  // namespace configMenu
