#pragma once

#include <cstdint>

namespace pc {

// Machine time in microseconds since the machine was switched on.
using Micros = std::uint64_t;

// The PC's timer chip runs at 1193182 Hz and the BIOS counts one tick every
// 65536 timer periods: 18.2065 ticks a second.
constexpr std::uint64_t timerHz = 1193182;
constexpr std::uint64_t timerPeriodsPerTick = 65536;

constexpr std::uint32_t ticksAt(Micros t) {
  return static_cast<std::uint32_t>((static_cast<unsigned __int128>(t) * timerHz) /
                                    (timerPeriodsPerTick * 1000000ull));
}

// The first moment at which the tick count reaches `tick`.
constexpr Micros tickStart(std::uint64_t tick) {
  const unsigned __int128 num = static_cast<unsigned __int128>(tick) * timerPeriodsPerTick * 1000000ull;
  return static_cast<Micros>((num + timerHz - 1) / timerHz);
}

}  // namespace pc
