#pragma once

#include <array>
#include <cstdint>

namespace serial {

// Where the program finds COM ports 1 to 4: the UART's base I/O address and
// its interrupt line. The command line and the settings may change both; the
// link reads them at every opening.
struct PortTable {
  std::array<std::uint16_t, 4> portAddress = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
  std::array<int, 4> portIrq = {4, 3, 4, 3};
};

}  // namespace serial
