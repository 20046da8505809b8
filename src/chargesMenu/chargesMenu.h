#pragma once

#include <string>

// The charges menu: the report heading, the cost per unit and the currency
// (the last two entries show their values), fetching the counters, one
// line's charge, resetting counters and the report form.

namespace charges {

// Builds the menu under the title MENU 33 and keeps the entry ids in the
// current Charges. The line charge, reset and report entries start disabled.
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
