/*
 * Builds the configuration menu from a table and keeps its entries enabled or disabled to suit the
 * login and the image header. buildConfigurationMenu creates the entries and stores their ids in
 * the current ConfigMenu; enableAfterLogin and applyModeRules later reach the entries through
 * those ids. Enabling runs in two layers: first what the login and the exchange model allow, then
 * what mode and variant allow. offerSend stands apart and proposes to transmit an edited image.
 */
#include "configMenu/configMenu.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "configMenu/exchangeDialogs.h"
#include "configMenu/menuTexts.h"
#include "session/session.h"
#include "settings/settings.h"
#include "text/textTable.h"
#include "ui/menus/menus.h"
#include "ui/menus/textEntries.h"

namespace configMenu {

namespace {

// One place of the menu: an entry with its MENU number, where its id is
// kept, its action and whether it starts enabled; or a separator.
struct EntryRow {
  int menu;  // separatorRow for a separator
  // A pointer to member, so that one loop can fill a different ConfigMenu field for each row; null
  // for separators, which never reach its use.
  int ConfigMenu::*id;
  ui::MenuHandler action;
  bool enabledAtStart;
};
constexpr int separatorRow = -1;

constexpr EntryRow menuLayout[] = {
    {menuNumber::exchangeModel, &ConfigMenu::modelEntry, chooseModel, false},
    {menuNumber::cardVariant, &ConfigMenu::variantEntry, chooseVariant, false},
    {separatorRow, nullptr, nullptr, false},
    {menuNumber::exchangeInfo, &ConfigMenu::exchangeInfoEntry, exchangeInfo, true},
    {menuNumber::specialFlag, &ConfigMenu::specialFlagEntry, switchSpecialLine, false},
    {menuNumber::specialLine, &ConfigMenu::specialLineEntry, chooseSpecialLine, false},
    {separatorRow, nullptr, nullptr, false},
    {menuNumber::login, &ConfigMenu::loginEntry, login, false},
    {menuNumber::changePassword, &ConfigMenu::passwordEntry, changePassword, true},
    {separatorRow, nullptr, nullptr, false},
    {menuNumber::mode, &ConfigMenu::modeEntry, chooseMode, false},
    {menuNumber::digitsA, &ConfigMenu::digitsAEntry, editDigitsA, false},
    {menuNumber::digitsB, &ConfigMenu::digitsBEntry, editDigitsB, false},
    {menuNumber::targetOrGroups, &ConfigMenu::targetEntry, editTargetOrGroups, false},
    {menuNumber::targetChoice, &ConfigMenu::targetChoiceEntry, chooseTargetKind, false},
    {menuNumber::lineNumbers, &ConfigMenu::lineNumbersEntry, editLineNumbers, false},
    {separatorRow, nullptr, nullptr, false},
    {menuNumber::numberSlots, &ConfigMenu::numberSlotsEntry, editNumberSlots, false},
    {menuNumber::slotMasksWithNumbers, &ConfigMenu::slotNumberMasksEntry, editSlotNumberMasks, false},
    {menuNumber::slotMasks, &ConfigMenu::slotMasksEntry, editSlotMasks, false},
    {separatorRow, nullptr, nullptr, false},
    {menuNumber::lineSettings, &ConfigMenu::lineSettingsEntry, chooseLine, false},
    {separatorRow, nullptr, nullptr, false},
    {menuNumber::factoryReset, &ConfigMenu::factoryResetEntry, factoryReset, false},
};

// An entry that was not created (id -1) is left alone: the menus would
// otherwise look for an entry with that id.
void setEnabled(int id, bool enabled) {
  if (id >= 0) ui::setMenuEntryEnabled(id, enabled ? 1 : 0);
}

// The model choice needs at least two models to choose from.
bool modelsToChoose() {
  int offered = 0;
  for (int n = firstModelFlow; n <= lastModelFlow; ++n) {
    if (flowFlagSet(n)) ++offered;
  }
  return offered >= 2;
}

}  // namespace

// Only the first character counts: "1" and "10" are on, "0" and "05" are off, and so is an empty
// text.
bool flowFlagSet(int n) {
  const char flag = text::flow(n);
  return flag != '\0' && flag != '0';
}

void buildConfigurationMenu() {
  ConfigMenu& m = ConfigMenu::current();
  ui::MenuItemSpec title;
  title.text = text::menu(menuNumber::title);
  title.quickHelp = text::qhlp(menuNumber::title);
  m.titleId = ui::addMenuEntry(title);
  if (m.titleId < 0) return;

  ui::MenuItemSpec spec;
  spec.parentId = static_cast<std::uint16_t>(m.titleId);
  // A separator stands only where an entry was created since the previous
  // one (or since the top), so that missing entries leave no double lines.
  bool entrySinceSeparator = false;
  for (const EntryRow& row : menuLayout) {
    if (row.menu == separatorRow) {
      if (!entrySinceSeparator) continue;
      spec.flags = ui::menuFlag::command;
      spec.text = "";
      spec.quickHelp = "";
      spec.hotLetter = 0;
      spec.onCommand = nullptr;
      ui::addMenuEntry(spec);
      entrySinceSeparator = false;
      continue;
    }
    // Set before the checks below, so that an entry passed over ends with -1 and setEnabled
    // ignores it.
    m.*row.id = -1;
    const char* label = text::menu(row.menu);
    if (label[0] == '\0') continue;
    if (row.menu == menuNumber::exchangeModel && !modelsToChoose()) continue;
    bool enabled = row.enabledAtStart;
    if (row.menu == menuNumber::login) enabled = settings::passwordRequired();
    spec.flags = static_cast<std::uint8_t>(ui::menuFlag::command | (enabled ? ui::menuFlag::enabled : 0));
    spec.accelerator = 0;
    m.*row.id = ui::addTextEntry(spec, row.menu, row.action);
    if (m.*row.id >= 0) entrySinceSeparator = true;
  }

  // Has to follow the loop, because it works on the ids stored there; -1 means that no entry is to
  // be disabled.
  if (!settings::passwordRequired()) enableAfterLogin(-1);
}

void enableAfterLogin(int invokingEntry) {
  ConfigMenu& m = ConfigMenu::current();
  const config::ConstImageHeader header = std::as_const(session::Session::current().image).header();
  setEnabled(invokingEntry, false);
  for (int id :
       {m.targetEntry, m.targetChoiceEntry, m.lineSettingsEntry, m.factoryResetEntry, m.specialFlagEntry}) {
    setEnabled(id, true);
  }
  // The special line and the target exist only with the long header; a
  // 3-line exchange has no target or groups to choose.
  if (header.hasLongFormat()) {
    setEnabled(m.specialLineEntry, true);
    const bool targets = header.lineCount() != 3;
    // Overrides the enabling in the loop above: a long-format exchange with 3 lines loses both
    // target entries again, one with 8 lines keeps them.
    setEnabled(m.targetEntry, targets);
    setEnabled(m.targetChoiceEntry, targets);
  }
  setEnabled(m.fileLoadEntry, true);
  setEnabled(m.fileSaveEntry, true);
  // A type 1 exchange with 8 lines may change its mode; one with 16 lines, or of type 2, may not.
  setEnabled(m.modeEntry, header.lineCount() <= 8 && header.exchangeType() <= 1);
  // Must come before applyModeRules, which skips the mode and variant entries while this is false.
  m.loggedIn = true;
  applyModeRules();
}

void applyModeRules() {
  ConfigMenu& m = ConfigMenu::current();
  const config::ConstImageHeader header = std::as_const(session::Session::current().image).header();
  if (m.loggedIn) {
    // Mode 0 enables the number slots and their masks with numbers for variant 1, but the plain
    // masks for variant 0. In mode 1 all three go off and the line number and digits entries take
    // over. Each call passes its condition as the new state, so a changed mode also disables what
    // no longer fits.
    const bool slots = header.mode() == 0;
    const bool tenPositions = header.variant() == 1;
    const bool variantZero = header.variant() == 0;
    setEnabled(m.numberSlotsEntry, slots && tenPositions);
    setEnabled(m.slotNumberMasksEntry, slots && tenPositions);
    setEnabled(m.slotMasksEntry, slots && variantZero);
    const bool modeOne = header.mode() == 1;
    setEnabled(m.lineNumbersEntry, modeOne);
    setEnabled(m.digitsAEntry, modeOne);
    setEnabled(m.digitsBEntry, modeOne && header.exchangeType() > 1);
  }
  // Stands outside the login test, so a small exchange gets its model entry even before a login.
  // This only enables: on a larger exchange the entry stays as it was.
  if (header.isSmallExchange()) setEnabled(m.modelEntry, true);
}

// A refusal changes nothing here, so the question comes back at the next call while the image is
// still online and modified.
void offerSend() {
  const config::ExchangeImage& image = session::Session::current().image;
  if (image.offline || !image.modified) return;
  if (ui::confirmBox(text::text(textNumber::offerSend))) session::sendConfiguration();
}

}  // namespace configMenu
