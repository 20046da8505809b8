#pragma once

#include "charges/chargeReport.h"
#include "charges/chargeSettings.h"
#include "charges/defaultsFile.h"
#include "support/currentObject.h"

// The call-charge functions without a screen: the charge settings, the text
// of the report of the charge counters, and DEFAULT.DAT that keeps the
// settings between runs. The charges menu and the report's output are the
// screens' (chargesMenu/).
//
// The program owns one Charges; constructing it (or makeCurrent) makes it the
// current one, which the free functions of this folder work on, and its
// destructor clears that again.

namespace charges {

class Charges : public support::CurrentObject<Charges> {
 public:
  static constexpr const char* currentName = "the call charges";

  ChargeSettings settings;
};

}  // namespace charges
