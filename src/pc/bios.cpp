#include "pc/bios.h"

#include "pc/machine.h"

namespace pc {

std::uint8_t Bios::peekByte(std::uint16_t, std::uint16_t) { return 0; }
std::uint16_t Bios::peekWord(std::uint16_t, std::uint16_t) { return 0; }
std::uint32_t Bios::ticks() { return machine_.ticks(); }
std::uint8_t Bios::printerService(int, std::uint8_t, int) { return PRN_TIMEOUT; }

}  // namespace pc
