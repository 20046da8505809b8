#include "charges/charges.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "charges/chargeTexts.h"
#include "text/textTable.h"

namespace charges {

namespace {

Charges* currentCharges = nullptr;

}  // namespace

Charges::Charges() { makeCurrent(); }

Charges::~Charges() {
  if (currentCharges == this) currentCharges = nullptr;
}

void Charges::makeCurrent() { currentCharges = this; }

Charges& Charges::current() {
  if (!currentCharges) {
    std::fputs("pbxcon: the call charges were used before they were created\n", stderr);
    std::abort();
  }
  return *currentCharges;
}

bool Charges::hasCurrent() { return currentCharges != nullptr; }

void setDefaultCharges(ChargeSettings& settings) {
  settings.costPerUnit = defaultCostPerUnit;
  settings.currencyText.fill('\0');
  const std::string_view currency(text::text(textNumber::defaultCurrency));
  currency.substr(0, currencyLength).copy(settings.currencyText.data(), currencyLength);
  settings.reportHeading.fill('\0');
}

}  // namespace charges
