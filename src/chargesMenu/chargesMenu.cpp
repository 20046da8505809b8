/*
 * Builds the charges menu and carries out its entries: editing the charge settings, fetching and
 * resetting the line counters, and running the report form. The handlers work on the current
 * ChargesMenu and Charges, and accepted values go straight into the settings; where an entry or
 * form row shows the value, its text is rebuilt afterwards. The cost, currency and line texts live
 * in ChargesMenu buffers because the menu and the form point at them, so that object must outlast
 * both. Commands for the exchange go out through the session, and a form ended with OK hands its
 * line and destination to writeChargeReport.
 */
#include "chargesMenu/chargesMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "charges/chargeReport.h"
#include "charges/chargeTexts.h"
#include "charges/charges.h"
#include "chargesMenu/reportOutput.h"
#include "config/exchangeImage.h"
#include "configMenu/pickLine.h"
#include "lineGrid/lineGrid.h"
#include "pc/bios.h"
#include "pc/dos.h"
#include "session/protocol.h"
#include "session/session.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/listBox.h"
#include "ui/dialogs/settingsForm.h"
#include "ui/menus/menus.h"
#include "ui/menus/textEntries.h"
#include "ui/windows/windowManager.h"

namespace charges {

namespace {

// The cost entry's text field holds six characters; its buffer also holds
// the text a larger cost from DEFAULT.DAT is shown with.
constexpr int costFieldLength = 6;
// Limits destinationCount to firstPort + 4. That sum must not exceed lastPort + 1, the number of
// rows in the array chooseDestination fills.
constexpr int printerPorts = 4;
// The narrowest destination list, in characters.
constexpr int destinationListWidth = 20;

// The ports' texts must follow one another in the text table, as a port's text is found by its
// distance from firstPort: the second port gives toFirstPort + 1.
int destinationText(int destination) {
  switch (destination) {
    case destination::file:
      return textNumber::toFile;
    case destination::printerDevice:
      return textNumber::toPrinterDevice;
    default:
      return textNumber::toFirstPort + destination - destination::firstPort;
  }
}

// Label buffers hold the menu text, a blank and the value.
void buildLabel(std::array<char, entryLabelSize>& label, int menuText, const std::string& value) {
  // A text too long for the buffer is cut at 59 characters and still terminated.
  std::snprintf(label.data(), label.size(), "%s %s", text::menu(menuText), value.c_str());
}

// An entry whose label is given is added whatever its MENU text holds; the
// others only where the caller found their text.
int addEntry(int titleId, int n, std::uint8_t flags, ui::MenuHandler handler, const char* label = nullptr) {
  ui::MenuItemSpec item;
  item.flags = static_cast<std::uint8_t>(ui::menuFlag::command | flags);
  item.parentId = static_cast<std::uint16_t>(titleId);
  return label ? ui::addLabelledEntry(item, n, label, handler) : ui::addTextEntry(item, n, handler);
}

bool hasText(int menuText) { return text::menu(menuText)[0] != '\0'; }

// An id that is negative or past the table counts as closed. The range is tested first because the
// last test indexes the table with the id.
bool windowOpen(int window) {
  return window >= 0 && window < ui::windowCount() && ui::windowTable()[window].open != 0;
}

// Fills the ChargesMenu buffer rather than a local one, since the form still points at the text
// after this returns. It has to run before the row is added and again after each change of
// reportLine.
void setReportLineValue(Charges& charges) {
  ChargesMenu& menu = ChargesMenu::current();
  const int line = charges.settings.reportLine;
  if (line == allLines) {
    std::snprintf(menu.reportLineValue.data(), menu.reportLineValue.size(), "%s",
                  text::text(textNumber::allLines));
  } else {
    std::snprintf(menu.reportLineValue.data(), menu.reportLineValue.size(), "%s%d%s",
                  text::text(textNumber::lineValueBefore), config::lineNumber(line),
                  text::text(textNumber::lineValueAfter));
  }
}

void chooseReportLine(int row) {
  ChargesMenu& menu = ChargesMenu::current();
  Charges& charges = Charges::current();
  const int current = charges.settings.reportLine;
  // The picker is told the preselected line by its number but answers with a line index, so only
  // the argument goes through lineNumber.
  const int preselect = current == allLines ? configMenu::pickAllLines : config::lineNumber(current);
  const int chosen = configMenu::pickLine(preselect, 1);
  if (chosen == configMenu::pickCancelled || chosen == current) return;
  // An answer that is neither allLines nor from 0 to lineCount - 1 is dropped, so this function
  // stores nothing that could not index a line.
  if (chosen != allLines && (chosen < 0 || chosen >= config::lineCount)) return;
  charges.settings.reportLine = chosen;
  setReportLineValue(charges);
  ui::setFormRowValue(row, menu.reportLineValue.data());
}

void chooseDestination(int row) {
  Charges& charges = Charges::current();
  const int count = destinationCount();
  char items[destination::lastPort + 1][ui::listItemSize] = {};
  int width = destinationListWidth;
  for (int d = 0; d < count; ++d) {
    std::snprintf(items[d], ui::listItemSize, "%s", text::text(destinationText(d)));
    width = std::max(width, static_cast<int>(std::strlen(items[d])));
  }
  // The stored destination may be a port that the BIOS table does not list now. The list then
  // starts on its first row, and the setting changes only if the user chooses.
  const int current = charges.settings.reportDestination;
  const int chosen = ui::choiceList(text::text(textNumber::destinationLabel), items, count, width,
                                    current < count ? current : 0);
  if (chosen < 0 || chosen == current) return;
  charges.settings.reportDestination = chosen;
  ui::setFormRowValue(row, text::text(destinationText(chosen)));
}

}  // namespace

// A fraction under 0.01 is dropped, while a larger one is printed with two decimals, which do
// round: 1.005 gives "1", but 2.999 has the fraction 0.999 and gives "3.00".
std::string costText(float cost) {
  const float whole = std::trunc(cost);
  char buffer[48];
  if (cost - whole >= 0.01f) {
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(cost));
  } else {
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(whole));
  }
  return buffer;
}

int destinationCount() {
  int ports = 0;
  // Table entries are two bytes apart. With the first two filled and the third zero, the loop
  // stops at ports = 2 and the result is firstPort + 2; a port behind an empty slot is not
  // counted. The limit is tested before the peek, so nothing past the fourth slot is read.
  while (ports < printerPorts && pc::peek(pc::Bios::dataSegment, pc::Bios::parallelTable + 2 * ports) != 0)
    ++ports;
  return destination::firstPort + ports;
}

// Rewrites the label in place. The menu is told only when the entry exists, since its id is -1
// until buildChargesMenu has added it.
void updateCostEntry() {
  ChargesMenu& menu = ChargesMenu::current();
  Charges& charges = Charges::current();
  buildLabel(menu.costLabel, menuNumber::cost, costText(charges.settings.costPerUnit));
  if (menu.costEntry >= 0) ui::setMenuEntryText(menu.costEntry, menu.costLabel.data());
}

void updateCurrencyEntry() {
  ChargesMenu& menu = ChargesMenu::current();
  Charges& charges = Charges::current();
  buildLabel(menu.currencyLabel, menuNumber::currency, charges.settings.currencyText.data());
  if (menu.currencyEntry >= 0) ui::setMenuEntryText(menu.currencyEntry, menu.currencyLabel.data());
}

// The labels take the settings as they stand now, so a later change needs updateCostEntry or
// updateCurrencyEntry to show. If the title cannot be added, no entry is, and the ids keep their
// values.
void buildChargesMenu() {
  ChargesMenu& menu = ChargesMenu::current();
  Charges& charges = Charges::current();
  ui::MenuItemSpec title;
  title.text = text::menu(menuNumber::title);
  title.quickHelp = "";
  const int titleId = ui::addMenuEntry(title);
  if (titleId < 0) return;
  menu.titleId = titleId;

  if (hasText(menuNumber::heading)) {
    menu.headingEntry = addEntry(titleId, menuNumber::heading,
                                 ui::menuFlag::enabled | ui::menuFlag::drawsInWindow, editReportHeading);
  }
  buildLabel(menu.costLabel, menuNumber::cost, costText(charges.settings.costPerUnit));
  menu.costEntry =
      addEntry(titleId, menuNumber::cost, ui::menuFlag::enabled, editCostPerUnit, menu.costLabel.data());
  buildLabel(menu.currencyLabel, menuNumber::currency, charges.settings.currencyText.data());
  menu.currencyEntry =
      addEntry(titleId, menuNumber::currency, ui::menuFlag::enabled, editCurrency, menu.currencyLabel.data());
  // The cost and currency entries always exist, so the first group is never
  // empty.
  ui::addSeparator(titleId);

  if (hasText(menuNumber::counters)) {
    menu.countersEntry = addEntry(titleId, menuNumber::counters, ui::menuFlag::enabled, fetchCounters);
    // The separator belongs to this entry, so that a missing counters text does not leave two
    // separators in a row.
    ui::addSeparator(titleId);
  }
  if (hasText(menuNumber::lineCharge)) {
    menu.lineChargeEntry = addEntry(titleId, menuNumber::lineCharge, 0, chooseLineCharge);
  }
  if (hasText(menuNumber::reset)) menu.resetEntry = addEntry(titleId, menuNumber::reset, 0, resetCounters);
  if (hasText(menuNumber::report)) menu.reportEntry = addEntry(titleId, menuNumber::report, 0, runReportForm);
}

// The prompt is given the heading in the settings itself, so nothing is copied back afterwards.
void editReportHeading(int) {
  Charges& charges = Charges::current();
  const int chargesWindow = lineGrid::chargesGrid().window;
  const int configurationWindow = lineGrid::configurationGrid().window;
  // The windows are closed while the heading is typed and come back as they
  // were.
  const bool chargesOpen = windowOpen(chargesWindow);
  const bool configurationOpen = windowOpen(configurationWindow);
  if (chargesOpen) ui::closeWindow(chargesWindow);
  if (configurationOpen) ui::closeWindow(configurationWindow);
  ui::editText(text::text(textNumber::headingPrompt), charges.settings.reportHeading.data(), headingLength,
               0);
  if (chargesOpen) ui::openWindow(chargesWindow);
  if (configurationOpen) ui::openWindow(configurationWindow);
}

void editCostPerUnit(int) {
  Charges& charges = Charges::current();
  const std::string before = costText(charges.settings.costPerUnit);
  char buffer[64] = {};
  std::snprintf(buffer, sizeof buffer, "%s", before.c_str());
  if (!ui::editField(text::text(textNumber::costPrompt), buffer, costFieldLength, ui::digitsAndPoint)) return;
  // Comparing the texts keeps the digits the entry does not show: a cost of 1.256 appears as
  // "1.26", and confirming that unaltered leaves 1.256 stored.
  if (before == buffer) return;
  float cost = 0.0f;
  // A text that is no number leaves the cost as it was, without a word.
  if (std::sscanf(buffer, "%f", &cost) != 1) return;
  charges.settings.costPerUnit = cost;
  updateCostEntry();
}

void editCurrency(int) {
  Charges& charges = Charges::current();
  ui::editText(text::text(textNumber::currencyPrompt), charges.settings.currencyText.data(), currencyLength,
               0);
  updateCurrencyEntry();
}

void fetchCounters(int) {
  session::Session& s = session::Session::current();
  ui::openWindow(lineGrid::chargesGrid().window);
  // Set before the command goes out, so that the session is already in this state when the
  // exchange can first answer.
  s.countersOnly = true;
  session::sendCommand(session::command::counters);
}

// Only leaves the line in the charges grid's pendingLine and shows no charge itself. A cancelled
// pick keeps whatever was pending there.
void chooseLineCharge(int) {
  const int chosen = configMenu::pickLine(0, 0);
  if (chosen >= 0 && chosen < config::lineCount) lineGrid::chargesGrid().pendingLine = chosen;
}

// Zeroes the chosen counters in the image first and then sends a single command, however many
// lines were chosen. A cancelled pick changes no counter and sends nothing, but the window is
// still brought forward.
void resetCounters(int) {
  session::Session& s = session::Session::current();
  lineGrid::GridLayout& grid = lineGrid::chargesGrid();
  const int chosen = configMenu::pickLine(configMenu::pickAllLines, 1);
  const bool all = chosen == configMenu::pickAllLines;
  const bool one = chosen >= 0 && chosen < config::lineCount;
  if (all || one) {
    for (int i = 0; i < config::lineCount; ++i) {
      if (all || i == chosen) s.image.setChargeCounter(i, 0);
    }
    session::sendCommand(session::command::writeCounters);
    ui::refreshWindow(grid.window);
  }
  // Brought to the front, so that the user sees the counters as they are.
  grid.redraw = true;
  ui::closeWindow(grid.window);
  ui::openWindow(grid.window);
}

// The rows are added before the form is opened. Their handlers store each choice in the settings
// at once, so an answer other than OK skips the report but keeps the choices.
void runReportForm(int) {
  ChargesMenu& menu = ChargesMenu::current();
  Charges& charges = Charges::current();
  setReportLineValue(charges);
  ui::addFormRow(text::text(textNumber::linesLabel), menu.reportLineValue.data(), chooseReportLine);
  ui::addFormRow(text::text(textNumber::destinationLabel),
                 text::text(destinationText(charges.settings.reportDestination)), chooseDestination);
  ui::openSettingsForm(text::text(textNumber::reportFormTitle));
  int answer = ui::formUndecided;
  // The empty body is intended: each poll call runs the form a step further until the user has
  // decided.
  while ((answer = ui::pollSettingsForm()) == ui::formUndecided) {
  }
  if (answer == ui::formOk)
    writeChargeReport(charges.settings.reportDestination, charges.settings.reportLine);
}

}  // namespace charges
