#include "pc/bios.h"

#include "pc/comPorts.h"
#include "pc/machine.h"

namespace pc {

namespace {

constexpr std::uint32_t dataAreaStart = Bios::dataSegment * 16u;
constexpr std::uint32_t dataAreaSize = 0x100;
constexpr int portCount = 4;

constexpr std::uint8_t lowByte(std::uint32_t value, int byte) {
  return static_cast<std::uint8_t>(value >> (8 * byte));
}

}  // namespace

std::uint16_t Bios::serialPortAddress(int index) {
  // The machine's ports are COM1 up to its last one, so the list has no gaps.
  if (index < 0 || index >= machine_.serialPorts()) return 0;
  return comAddress[index];
}

std::uint16_t Bios::parallelPortAddress(int index) {
  // The machine's printer ports are LPT1 up to the last one with a printer,
  // so the list has no gaps; a port below it without one has no cable.
  if (index < 0 || index >= portCount) return 0;
  for (int n = index + 1; n <= portCount; ++n) {
    if (machine_.lpt(n)) return lptAddress[index];
  }
  return 0;
}

std::uint8_t Bios::peekByte(std::uint16_t segment, std::uint16_t offset) {
  const std::uint32_t linear = segment * 16u + offset;
  if (linear < dataAreaStart || linear >= dataAreaStart + dataAreaSize) return 0;
  const std::uint32_t at = linear - dataAreaStart;
  if (at >= serialTable && at < serialTable + 2 * portCount) {
    const std::uint32_t field = at - serialTable;
    return lowByte(serialPortAddress(static_cast<int>(field / 2)), field % 2);
  }
  if (at >= parallelTable && at < parallelTable + 2 * portCount) {
    const std::uint32_t field = at - parallelTable;
    return lowByte(parallelPortAddress(static_cast<int>(field / 2)), field % 2);
  }
  if (at >= tickCount && at < tickCount + 4u) return lowByte(ticks(), static_cast<int>(at - tickCount));
  return 0;
}

std::uint16_t Bios::peekWord(std::uint16_t segment, std::uint16_t offset) {
  const std::uint8_t low = peekByte(segment, offset);
  const std::uint8_t high = peekByte(segment, static_cast<std::uint16_t>(offset + 1));
  return static_cast<std::uint16_t>(low | (high << 8));
}

std::uint32_t Bios::ticks() { return machine_.ticks(); }

std::uint8_t Bios::printerService(int function, std::uint8_t byte, int port) {
  machine_.enter(Machine::portAccessCost);
  ParallelPrinter* printer = port >= 0 && port < portCount ? machine_.lpt(port + 1) : nullptr;
  if (!printer) return PRN_TIMEOUT;
  switch (function) {
    case PRN_PRINT:
      return printer->print(byte);
    case PRN_INIT:
      return printer->initialise();
    default:
      return printer->status();
  }
}

}  // namespace pc
