#pragma once

#include <array>
#include <cstdint>

namespace pc {

// The standard COM ports 1 to 4 (index n - 1): each one's UART base I/O
// address and interrupt line. The machine puts its UARTs there, the BIOS
// lists them, and the program starts from them until the user moves a port.
inline constexpr int comPortCount = 4;
inline constexpr std::array<std::uint16_t, comPortCount> comAddress = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
inline constexpr std::array<int, comPortCount> comIrq = {4, 3, 4, 3};

}  // namespace pc
