#pragma once

#include <cstdint>

namespace pc {

class Machine;

// The BIOS data area at segment 0x40 and the BIOS printer service (int 17h).
// The data area is not memory: each read is answered from the machine as it
// is now (attached ports, the clock).
class Bios {
 public:
  static constexpr std::uint16_t dataSegment = 0x40;
  static constexpr std::uint16_t serialTable = 0x00;    // four words: COM port addresses
  static constexpr std::uint16_t parallelTable = 0x08;  // four words: LPT port addresses
  static constexpr std::uint16_t tickCount = 0x6C;      // double word: timer ticks since start

  // Printer status bits.
  static constexpr std::uint8_t PRN_TIMEOUT = 0x01;
  static constexpr std::uint8_t PRN_IO_ERROR = 0x08;
  static constexpr std::uint8_t PRN_SELECTED = 0x10;
  static constexpr std::uint8_t PRN_OUT_OF_PAPER = 0x20;
  static constexpr std::uint8_t PRN_ACKNOWLEDGE = 0x40;
  static constexpr std::uint8_t PRN_NOT_BUSY = 0x80;
  // Printer service functions.
  static constexpr int PRN_PRINT = 0;
  static constexpr int PRN_INIT = 1;
  static constexpr int PRN_STATUS = 2;
  // Standard parallel port addresses of LPT1 to LPT4 as listed in the table.
  static constexpr std::uint16_t lptAddress[4] = {0x378, 0x278, 0x3BC, 0x2BC};

  explicit Bios(Machine& machine) : machine_(machine) {}

  // A byte or word of the data area, by real-mode address: 0040:006C and
  // 0000:046C are the same place. Bytes outside the data area and the fields
  // above read 0. A word is two bytes, low byte first.
  std::uint8_t peekByte(std::uint16_t segment, std::uint16_t offset);
  std::uint16_t peekWord(std::uint16_t segment, std::uint16_t offset);
  std::uint32_t ticks();

  // The port table entry `index` (0 to 3): the address of port index + 1 when
  // the machine has it, else 0. A port whose line has no cable is still a
  // port. The machine has the printer ports up to the highest one with a
  // printer; those below it without one answer as printers that do not
  // respond.
  std::uint16_t serialPortAddress(int index);
  std::uint16_t parallelPortAddress(int index);

  // int 17h: function 0 prints `byte`, 1 initialises, 2 reads the status of
  // printer port `port` (0 = LPT1) and returns the status bits. A port
  // without a printer (or out of range) answers PRN_TIMEOUT alone, so that a
  // program takes it as a printer that does not respond; an unknown function
  // only reads the status.
  std::uint8_t printerService(int function, std::uint8_t byte, int port);

 private:
  Machine& machine_;
};

}  // namespace pc
