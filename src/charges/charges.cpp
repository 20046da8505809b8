/*
 * Restores the default cost, currency and heading, leaving the report's destination and line
 * selection alone.
 */
#include "charges/charges.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "charges/chargeTexts.h"
#include "text/textTable.h"

namespace charges {

void setDefaultCharges(ChargeSettings& settings) {
  settings.costPerUnit = defaultCostPerUnit;
  settings.currencyText.fill('\0');
  const std::string_view currency(text::text(textNumber::defaultCurrency));
  // One byte more than can be copied was zeroed, so the text stays terminated.
  currency.substr(0, currencyLength).copy(settings.currencyText.data(), currencyLength);
  settings.reportHeading.fill('\0');
}

}  // namespace charges
