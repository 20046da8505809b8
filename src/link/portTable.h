#pragma once

#include <array>
#include <cstdint>

#include "pc/comPorts.h"

namespace serial {

// Where the program finds COM ports 1 to 4: the UART's base I/O address and
// its interrupt line. The command line and the settings may change both; the
// link reads them at every opening.
struct PortTable {
  std::array<std::uint16_t, 4> portAddress = pc::comAddress;
  std::array<int, 4> portIrq = pc::comIrq;
};

}  // namespace serial
