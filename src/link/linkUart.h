#pragma once

#include <cstdint>

namespace serial {

// The link's own use of the UART and the interrupt controllers.

// The interrupt vector of interrupt line `irq`: lines 0 to 7 on the master
// controller, 8 to 15 on the slave; any other number falls back to line 4's.
std::uint8_t linkVector(int irq);

// Programs the line for 9600 baud, 8 data bits, no parity, 1 stop bit, with
// only the received-data interrupt, RTS on, DTR off and the OUT2 gate open.
void setUpUart(std::uint16_t base);

// Counts loop passes, each writing the scratch register, over one whole timer
// tick, and gives 40 times that count: a send wait of that many passes lasts
// about 40 ticks.
std::uint32_t calibrateSendLimit(std::uint16_t base);

// Waits for the transmitter to become empty; false once more than `limit`
// passes went by without it.
bool waitTransmitterEmpty(std::uint16_t base, std::uint32_t limit);

// Opens or closes `vector`'s line at the interrupt controllers. A slave line
// also opens the cascade line on the master; closing leaves the cascade alone,
// since other devices on the slave may need it.
void unmaskVector(std::uint8_t vector);
void maskVector(std::uint8_t vector);

// Non-specific end of interrupt for `vector`'s line.
void endOfInterrupt(std::uint8_t vector);

}  // namespace serial
