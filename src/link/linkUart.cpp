/*
 * Drives the UART and the interrupt controllers through their ports. Opening a link programs the
 * UART, measures a polling limit and unmasks the interrupt; each flush programs the UART again and
 * polls under that limit. The vector number stands for the interrupt line: its range picks the
 * controller, its offset the mask bit.
 */
#include "link/linkUart.h"

#include <algorithm>

#include "pc/dos.h"

namespace serial {

namespace {

using Uart = pc::Uart8250;
using Pic = pc::Pic8259Pair;

constexpr std::uint8_t masterVectorBase = 0x08;
constexpr std::uint8_t slaveVectorBase = 0x70;
constexpr std::uint8_t fallbackVector = masterVectorBase + 4;
constexpr std::uint8_t cascadeBit = 1 << 2;

// Line control: 8 data bits, no parity, 1 stop bit; with the divisor latch open.
constexpr std::uint8_t lineControl8N1 = 0x03;
constexpr std::uint8_t lineControlLatch = Uart::LCR_DLAB | lineControl8N1;
// 115200 / 12 = 9600 baud.
constexpr std::uint8_t divisorLow = 12;
constexpr std::uint8_t divisorHigh = 0;
constexpr std::uint8_t modemControl = Uart::MCR_RTS | Uart::MCR_OUT2;

// BIOS ticks come about every 55 ms, so the time-out is roughly 2.2 s.
constexpr std::uint32_t limitTicks = 40;

bool onMaster(std::uint8_t vector) { return vector >= masterVectorBase && vector < masterVectorBase + 8; }

void changeMask(std::uint16_t port, std::uint8_t bit, bool masked) {
  const std::uint8_t mask = pc::inportb(port);
  pc::outportb(port, masked ? (mask | bit) : (mask & ~bit));
}

}  // namespace

// IRQ 3 gives 0x0B and IRQ 10 gives 0x72; a number outside 0 to 15 gives 0x0C, the vector of IRQ
// 4.
std::uint8_t linkVector(int irq) {
  if (irq >= 0 && irq < 8) return static_cast<std::uint8_t>(masterVectorBase + irq);
  if (irq >= 8 && irq < 16) return static_cast<std::uint8_t>(slaveVectorBase + (irq - 8));
  return fallbackVector;
}

void setUpUart(std::uint16_t base) {
  pc::outportb(base + Uart::LCR, lineControl8N1);
  pc::outportb(base + Uart::IER, Uart::IER_RX_DATA);
  // While the latch is open, the next two offsets reach the divisor, not the data and interrupt
  // enable registers. The last write closes it again.
  pc::outportb(base + Uart::LCR, lineControlLatch);
  pc::outportb(base + Uart::RBR_THR, divisorLow);
  pc::outportb(base + Uart::IER, divisorHigh);
  pc::outportb(base + Uart::MCR, modemControl);
  pc::outportb(base + Uart::LCR, lineControl8N1);
}

std::uint32_t calibrateSendLimit(std::uint16_t base) {
  const std::uint32_t start = pc::biosTicks();
  // Counting starts at a tick change, so that it covers one whole tick: 1000 passes give a limit
  // of 40000.
  std::uint32_t tick = start;
  while (tick == start) tick = pc::biosTicks();
  std::uint64_t passes = 0;
  do {
    pc::outportb(base + Uart::SCR, 0);
    ++passes;
  } while (pc::biosTicks() == tick);
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(passes * limitTicks, UINT32_MAX));
}

bool waitTransmitterEmpty(std::uint16_t base, std::uint32_t limit) {
  std::uint32_t passes = 0;
  while (!(pc::inportb(base + Uart::LSR) & Uart::LSR_TX_EMPTY)) {
    // A waiting pass does the bus work of a calibration pass besides its
    // status read, so that the limit lasts as long as it was measured to.
    pc::outportb(base + Uart::SCR, 0);
    if (++passes > limit) return false;
  }
  return true;
}

void unmaskVector(std::uint8_t vector) {
  if (onMaster(vector)) {
    changeMask(Pic::masterData, static_cast<std::uint8_t>(1 << (vector - masterVectorBase)), false);
  } else {
    changeMask(Pic::slaveData, static_cast<std::uint8_t>(1 << (vector - slaveVectorBase)), false);
    // Slave interrupts reach the processor through the master's input 2, so that must be open too.
    changeMask(Pic::masterData, cascadeBit, false);
  }
}

void maskVector(std::uint8_t vector) {
  if (onMaster(vector)) {
    changeMask(Pic::masterData, static_cast<std::uint8_t>(1 << (vector - masterVectorBase)), true);
  } else {
    // The cascade input stays unmasked, because other slave lines share it.
    changeMask(Pic::slaveData, static_cast<std::uint8_t>(1 << (vector - slaveVectorBase)), true);
  }
}

void endOfInterrupt(std::uint8_t vector) {
  pc::outportb(Pic::masterCommand, Pic::nonSpecificEoi);
  // A slave interrupt is in service on both controllers, so each needs its own acknowledgement.
  if (!onMaster(vector)) pc::outportb(Pic::slaveCommand, Pic::nonSpecificEoi);
}

}  // namespace serial
