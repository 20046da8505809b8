#pragma once

#include <array>

#include "charges/chargeReport.h"
#include "charges/chargeSettings.h"
#include "charges/defaultsFile.h"
#include "support/currentObject.h"

// The call-charge functions: the charge settings, the charges menu, the
// report of the charge counters, and DEFAULT.DAT that keeps the settings
// between runs.
//
// The program owns one Charges; constructing it (or makeCurrent) makes it the
// current one, which the free functions of this folder work on, and its
// destructor clears that again.

namespace charges {

// The longest entry label the cost and currency entries carry.
inline constexpr int entryLabelSize = 60;

class Charges : public support::CurrentObject<Charges> {
 public:
  static constexpr const char* currentName = "the call charges";

  ChargeSettings settings;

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

}  // namespace charges
