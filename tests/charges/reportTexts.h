#pragma once

#include <utility>

#include "text/textTable.h"

namespace chargestest {

// Short texts that show where each piece of the report and the date stamp
// comes from: the brackets round the minutes and the year mark their texts.
inline void setReportTexts(text::TextTable& texts) {
  const char* weekdays[] = {"Sun ", "Mon ", "Tue ", "Wed ", "Thu ", "Fri ", "Sat "};
  const char* months[] = {" Jan", " Feb", " Mar", " Apr", " May", " Jun",
                          " Jul", " Aug", " Sep", " Oct", " Nov", " Dec"};
  for (int i = 0; i < 7; ++i) texts.set(text::Category::text, 26 + i, weekdays[i]);
  for (int i = 0; i < 12; ++i) texts.set(text::Category::text, 33 + i, months[i]);
  const std::pair<int, const char*> entries[] = {
      {46, "EUR"},
      {101, "Units  "},
      {121, "Type 1, 8 lines"},
      {123, "Type 1, 24 lines"},
      {247, "Charges "},
      {358, "L"},
      {359, ":"},
      {360, " units "},
      {361, " "},
      {362, "."},
      {363, "l"},
      {364, ":"},
      {365, " units "},
      {366, " "},
      {367, "."},
      {368, "Line "},
      {369, ": "},
      {370, " units, "},
      {371, " "},
      {372, "!"},
      {373, "Line "},
      {374, ": "},
      {375, " units, "},
      {376, " "},
      {377, "?"},
      {399, "["},
      {400, "]"},
      {431, " <"},
      {432, ">"},
  };
  for (const auto& [n, s] : entries) texts.set(text::Category::text, n, s);
}

}  // namespace chargestest
