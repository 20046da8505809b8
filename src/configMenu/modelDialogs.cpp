#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "config/exchangeImage.h"
#include "config/exchangeModel.h"
#include "config/imageFields.h"
#include "configMenu/configMenu.h"
#include "configMenu/exchangeDialogs.h"
#include "configMenu/menuTexts.h"
#include "configMenu/modelDialogTexts.h"
#include "lineGrid/lineGrid.h"
#include "session/session.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/listBox.h"

namespace configMenu {

namespace {

using config::FieldId;

constexpr int labelOf(FieldId id) { return config::imageField(id).label; }

// The rows of a choice list and the width it needs: the longest row plus one.
struct ChoiceRows {
  char rows[ui::listCapacity][ui::listItemSize] = {};
  int count = 0;

  void add(const char* text) {
    if (count < ui::listCapacity) std::snprintf(rows[count++], ui::listItemSize, "%s", text);
  }
  int width() const {
    std::size_t widest = 0;
    for (int r = 0; r < count; ++r) widest = std::max(widest, std::strlen(rows[r]));
    return static_cast<int>(widest) + 1;
  }
  int choose(const char* title, int initial) const {
    return ui::choiceList(title, rows, count, width(), initial);
  }
};

session::Session& currentSession() { return session::Session::current(); }
config::ExchangeImage& image() { return currentSession().image; }

// A change of the model or the variant puts every line back to its defaults;
// unsent edits are lost with it, so they are given up only on the user's word.
bool mayDiscardEdits() { return !image().modified || ui::confirmBox(text::text(modelText::discardChanges)); }

// What follows a two-way choice that changed its field.
enum class Then {
  // The trunk-card variant: the lines are reset (after the user agrees to
  // lose unsent edits) and both windows show the new lines.
  resetLines,
  // The mode: the lines are reset without asking, since the other mode's
  // settings are meaningless in this one; then the offer to send.
  resetForMode,
  // A single setting: the image is modified and offered to the exchange.
  offerSend,
};

// One choice between two values of the header: its title, its two rows, the
// row whose value is in force, how a row is written and what follows.
struct TwoWayChoice {
  int title;
  int rowTexts[2];
  int (*rowInForce)(config::ConstImageHeader);
  void (*write)(const config::ImageHeader&, int row);
  Then then;
};

// Any variant byte but 1 means eight positions per card, so that is the row
// shown in force.
const TwoWayChoice variantChoice = {
    labelOf(FieldId::variant),
    {config::valueText(FieldId::variant, 0), config::valueText(FieldId::variant, 1)},
    [](config::ConstImageHeader h) { return h.trunkPositionsPerCard() == 10 ? 1 : 0; },
    [](const config::ImageHeader& h, int row) { h.setVariant(static_cast<std::uint8_t>(row)); },
    Then::resetLines,
};

// Switching the special line on leaves no extension chosen as it.
const TwoWayChoice specialFlagChoice = {
    config::fieldText::specialTitle,
    {config::onOffText(true), config::onOffText(false)},
    [](config::ConstImageHeader h) { return h.specialFlag() == 1 ? 0 : 1; },
    [](const config::ImageHeader& h, int row) {
      h.setSpecialFlag(row == 0 ? 1 : 0);
      if (row == 0) h.setSpecialLine(0);
    },
    Then::offerSend,
};

// Mode 1 starts with both of its lines on the first extension.
const TwoWayChoice modeChoice = {
    labelOf(FieldId::mode),
    {config::valueText(FieldId::mode, 0), config::valueText(FieldId::mode, 1)},
    [](config::ConstImageHeader h) { return h.mode() != 0 ? 1 : 0; },
    [](const config::ImageHeader& h, int row) {
      h.setMode(static_cast<std::uint8_t>(row));
      if (row == 1) {
        h.setLineNumberA(config::firstExtensionNumber);
        h.setLineNumberB(config::firstExtensionNumber);
      }
    },
    Then::resetForMode,
};

// One target line (the first extension, no groups) or the four groups (each
// starting with the first extension alone, no target).
const TwoWayChoice targetKindChoice = {
    labelOf(FieldId::targetNumber),
    {config::valueText(FieldId::targetNumber, 0), config::valueText(FieldId::targetNumber, 1)},
    [](config::ConstImageHeader h) { return h.targetNumber() == 0 ? 1 : 0; },
    [](const config::ImageHeader& h, int row) {
      h.setTargetNumber(row == 0 ? config::firstExtensionNumber : 0);
      for (int g = 1; g <= config::header::groupCount; ++g) h.setGroupMask(g, row == 0 ? 0 : 1);
    },
    Then::offerSend,
};

// Cancelling, or choosing the row already in force, changes nothing.
void runTwoWayChoice(const TwoWayChoice& choice) {
  session::Session& s = currentSession();
  const int inForce = choice.rowInForce(std::as_const(s.image).header());
  ChoiceRows list;
  for (int t : choice.rowTexts) list.add(text::text(t));
  const int row = list.choose(text::text(choice.title), inForce);
  if (row < 0 || row == inForce) return;

  switch (choice.then) {
    case Then::resetLines:
      if (!mayDiscardEdits()) return;
      choice.write(s.image.header(), row);
      applyModeRules();
      s.image.resetConfiguration();
      lineGrid::configurationGrid().redraw = true;
      lineGrid::chargesGrid().redraw = true;
      return;
    case Then::resetForMode:
      s.image.modified = true;
      s.image.resetConfiguration();
      choice.write(s.image.header(), row);
      applyModeRules();
      // The reset cleared every line and counter: both windows show it.
      lineGrid::configurationGrid().redraw = true;
      lineGrid::chargesGrid().redraw = true;
      offerSend();
      return;
    case Then::offerSend:
      choice.write(s.image.header(), row);
      s.image.modified = true;
      lineGrid::configurationGrid().redraw = true;
      offerSend();
      return;
  }
}

// One of the two digit strings of mode 1: its prompt and its field.
struct DigitString {
  int prompt;
  std::string (config::ConstImageHeader::*get)() const;
  void (config::ImageHeader::*set)(std::string_view) const;
};

constexpr int digitStringLength = 10;

// A changed string marks the image modified, so that neither a quit nor a
// fetch loses it unasked; the user sends it with the next offer.
void editDigitString(const DigitString& field) {
  config::ExchangeImage& im = image();
  const std::string before = (std::as_const(im).header().*field.get)();
  char buffer[ui::entryTextLimit + 1] = {};
  std::snprintf(buffer, sizeof buffer, "%s", before.c_str());
  if (!ui::editText(text::text(field.prompt), buffer, digitStringLength, 1)) return;
  const config::ImageHeader h = im.header();
  (h.*field.set)(buffer);
  if ((std::as_const(im).header().*field.get)() != before) im.modified = true;
}

}  // namespace

// Offline every model the language file offers can be prepared; an exchange
// on the line can only be told which of the two small type-1 models it is.
void chooseModel(int entryId) {
  session::Session& s = currentSession();
  const int lastOffered = s.image.offline ? static_cast<int>(config::exchangeModels.size()) - 1 : 1;
  ChoiceRows list;
  int modelOfRow[ui::listCapacity] = {};
  for (int m = 0; m <= lastOffered; ++m) {
    if (!flowFlagSet(config::exchangeModels[m].offerFlow)) continue;
    modelOfRow[list.count] = m;
    list.add(text::text(config::exchangeModels[m].nameText));
  }
  if (list.count == 0) return;

  // An image of no known model is preselected as model 0, but choosing
  // model 0 still makes it one.
  const int actual = config::exchangeModelOf(std::as_const(s.image).header());
  const int current = actual < 0 ? 0 : actual;
  int initial = 0;
  for (int r = 0; r < list.count; ++r) {
    if (modelOfRow[r] == current) initial = r;
  }
  const int row = list.choose(text::text(labelOf(FieldId::model)), initial);
  if (row < 0 || modelOfRow[row] == actual) return;
  if (!mayDiscardEdits()) return;

  const int chosen = modelOfRow[row];
  const config::ExchangeModel& model = config::exchangeModels[chosen];
  const config::ImageHeader h = s.image.header();
  h.setExchangeType(model.exchangeType);
  h.setCardCount(model.cardCount);
  h.setLineCount(model.lineCount);
  // The larger models work in mode 1 only.
  constexpr int firstModeOneModel = 3;
  if (chosen >= firstModeOneModel) h.setMode(1);
  if (ConfigMenu::current().loggedIn) enableAfterLogin(entryId);
  s.image.resetConfiguration();
  lineGrid::configurationGrid().redraw = true;
  lineGrid::chargesGrid().redraw = true;
}

void chooseVariant(int) { runTwoWayChoice(variantChoice); }

void switchSpecialLine(int) { runTwoWayChoice(specialFlagChoice); }

// Row 0 chooses no special line, row k the extension k + 20. The special line
// is never the target line as well, and choosing it switches the special
// line flag off.
void chooseSpecialLine(int) {
  session::Session& s = currentSession();
  const config::ConstImageHeader shown = std::as_const(s.image).header();
  ChoiceRows list;
  list.add(text::text(config::valueText(FieldId::specialLine, 0)));
  const int extensions = std::min<int>(shown.lineCount(), config::extensionCount);
  for (int k = 1; k <= extensions; ++k) {
    char row[ui::listItemSize];
    std::snprintf(row, sizeof row, "%s%d%s", text::text(config::fieldText::lineTitleBefore),
                  k + config::firstExtensionNumber - 1, text::text(config::fieldText::lineTitleAfter));
    list.add(row);
  }
  // A special line beyond the extensions (a damaged file) preselects "none".
  const int initial = shown.specialLine() < list.count ? shown.specialLine() : 0;
  const int row = list.choose(text::menu(menuNumber::specialLine), initial);
  if (row >= 0) {
    const config::ImageHeader h = s.image.header();
    h.setSpecialLine(static_cast<std::uint8_t>(row));
    h.setSpecialFlag(0);
    s.image.modified = true;
    if (row > 0 && h.targetNumber() == row + config::firstExtensionNumber - 1) h.setTargetNumber(0);
  }
  lineGrid::configurationGrid().redraw = true;
  offerSend();
}

void chooseMode(int) { runTwoWayChoice(modeChoice); }

void editDigitsA(int) {
  editDigitString(
      {labelOf(FieldId::digitsA), &config::ConstImageHeader::digitsA, &config::ImageHeader::setDigitsA});
}

void editDigitsB(int) {
  editDigitString(
      {labelOf(FieldId::digitsB), &config::ConstImageHeader::digitsB, &config::ImageHeader::setDigitsB});
}

void chooseTargetKind(int) { runTwoWayChoice(targetKindChoice); }

}  // namespace configMenu
