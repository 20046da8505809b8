#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "config/exchangeImage.h"
#include "ledger/reading.h"
#include "ledger/usage.h"

// Five years of daily readings of 64 lines as an exchange would give them,
// together with what really happened: the units each line used each day and
// the tariff of that day. The truth is kept apart from the readings so that
// a test checks the ledger's arithmetic against it, not against itself.

namespace ledgertest {

struct Day {
  int year, month, day;
  std::string date() const {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
  }
};

inline bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
inline int daysIn(int year, int month) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : days[month - 1];
}

struct History {
  std::vector<ledger::Reading> readings;
  // The units used, by date and line; the first day is the baseline and has
  // none.
  std::map<std::pair<std::string, int>, std::int64_t> units;
  std::map<std::string, std::int64_t> tariffMicros;  // by date
  int unexplainedResets = 0;
  int wraps = 0;
  int resets = 0;
};

inline constexpr int historyLines = 64;
inline constexpr const char* historyExchange = "office";

// The cost per unit on a date: two changes of tariff in five years.
inline std::int64_t tariffOn(const std::string& date) {
  if (date < "2021-07-01") return 120000;
  if (date < "2023-03-15") return 150000;
  return 175000;
}

// Pre: years >= 1. Readings each evening; on each new year's day a reset by
// pbxcon after the reading; busy lines pass 65535; now and then a line's
// counter is set to 0 by someone else.
inline History generateHistory(int years = 5, unsigned seed = 19) {
  History h;
  std::mt19937 random(seed);
  std::vector<unsigned> counter(historyLines);
  for (unsigned& c : counter) c = random() % 40000;
  bool first = true;
  for (int year = 2020; year < 2020 + years; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= daysIn(year, month); ++day) {
        const std::string date = Day{year, month, day}.date();
        const std::int64_t tariff = tariffOn(date);
        h.tariffMicros[date] = tariff;
        ledger::Reading r{historyExchange,
                          date + " 23:00:00",
                          ledger::Kind::reading,
                          "exchange",
                          tariff,
                          "EUR",
                          "Office",
                          {}};
        for (int line = 0; line < historyLines; ++line) {
          // The first eight lines are busy enough to pass 65535 every few months.
          const unsigned used = first ? 0 : random() % (line < 8 ? 700 : 60);
          const unsigned before = counter[static_cast<std::size_t>(line)];
          unsigned& c = counter[static_cast<std::size_t>(line)];
          // An unexplained reset shows only as a fall that is no wrap.
          if (!first && random() % 900 == 0 && before > 1000 && before < ledger::wrapHigh && used < before) {
            c = used;
            ++h.unexplainedResets;
          } else {
            if (before + used >= ledger::counterModulus) ++h.wraps;
            c = (before + used) % ledger::counterModulus;
          }
          h.units[{date, config::lineNumber(line)}] = used;
          r.counters.push_back({config::lineNumber(line), c});
        }
        h.readings.push_back(r);
        first = false;
        if (day == 1 && month == 1) {
          r.kind = ledger::Kind::reset;
          r.takenAt = date + " 23:00:05";
          for (auto& lc : r.counters)
            lc.value = counter[static_cast<std::size_t>(config::lineIndexOf(lc.line))] = 0;
          h.readings.push_back(r);
          ++h.resets;
        }
      }
    }
  }
  return h;
}

}  // namespace ledgertest
