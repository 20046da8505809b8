#pragma once

#include <array>
#include <string>

#include "support/currentObject.h"

// The charges menu: the report heading, the cost per unit and the currency
// (the last two entries show their values), fetching the counters, one
// line's charge, resetting counters and the report form.

namespace charges {

// The longest entry label the cost and currency entries carry.
inline constexpr int entryLabelSize = 60;

// The program owns one ChargesMenu beside its Charges; constructing it (or
// makeCurrent) makes it the current one, which the functions below work on.
class ChargesMenu : public support::CurrentObject<ChargesMenu> {
 public:
  static constexpr const char* currentName = "the charges menu";

  // Menu ids, -1 while the entry does not exist. The session enables the
  // last three once a whole configuration has arrived.
  int titleId = -1;
  int headingEntry = -1, costEntry = -1, currencyEntry = -1, countersEntry = -1;
  int lineChargeEntry = -1, resetEntry = -1, reportEntry = -1;

  // The texts of the cost and currency entries, which carry the values; the
  // menu points at them.
  std::array<char, entryLabelSize> costLabel{};
  std::array<char, entryLabelSize> currencyLabel{};

  // The report form's value of its lines row, which the form points at.
  std::array<char, 128> reportLineValue{};
};

// Builds the menu under the title MENU 33 and keeps the entry ids in the
// current ChargesMenu. The line charge, reset and report entries start disabled.
void buildChargesMenu();

// The cost as its entry shows it: two decimals when the fraction is at least
// 0.01, else the whole part ("1.50", "3", "0" for 0.005).
std::string costText(float cost);

// The texts of the cost and currency entries, rebuilt from the settings.
void updateCostEntry();
void updateCurrencyEntry();

// The entries' actions, each given its own menu id.
void editReportHeading(int id);
void editCostPerUnit(int id);
void editCurrency(int id);
void fetchCounters(int id);
void chooseLineCharge(int id);
void resetCounters(int id);
void runReportForm(int id);

// The destinations the report form offers: file and printer device, then one
// per printer port the BIOS lists (up to its first empty slot).
int destinationCount();

}  // namespace charges
