#pragma once

#include <cstdint>
#include <optional>

#include "pc/ioBus.h"

namespace pc {

// The PC's pair of 8259 interrupt controllers: the master at ports 0x20/0x21
// (IRQ 0 to 7, vectors 8 to 15) and the slave at 0xA0/0xA1 (IRQ 8 to 15,
// vectors 0x70 to 0x77) cascaded on the master's line 2. Lines are edge
// triggered: a device's rising request sets the request bit.
//
// Priority is fixed, IRQ 0 highest; the slave's lines rank where the cascade
// line does, between IRQ 1 and IRQ 3. An interrupt in service blocks its own
// and every lower priority until its end-of-interrupt; a slave interrupt is in
// service on both chips (its own line and the master's line 2), so it needs an
// end-of-interrupt on each.
class Pic8259Pair : public PortDevice {
 public:
  static constexpr std::uint16_t masterCommand = 0x20;
  static constexpr std::uint16_t masterData = 0x21;
  static constexpr std::uint16_t slaveCommand = 0xA0;
  static constexpr std::uint16_t slaveData = 0xA1;
  static constexpr std::uint8_t masterVectorBase = 0x08;
  static constexpr std::uint8_t slaveVectorBase = 0x70;
  static constexpr int cascadeLine = 2;
  // OCW2: end-of-interrupt commands. A specific one names its line in the
  // low three bits.
  static constexpr std::uint8_t nonSpecificEoi = 0x20;
  static constexpr std::uint8_t specificEoi = 0x60;
  // Masks as DOS leaves them: timer, keyboard, cascade and the disk lines open.
  static constexpr std::uint8_t bootMasterMask = 0xB8;
  static constexpr std::uint8_t bootSlaveMask = 0xFF;

  void attach(IoBus& bus);

  // A device raises interrupt request line `irq` (0 to 15). Line 2 is the
  // cascade; a request on it is taken as IRQ 9, where the AT wires it.
  void raise(int irq);
  // The device withdrew its request before it was acknowledged.
  void lower(int irq);

  // The highest-priority request that is unmasked and not blocked by an
  // interrupt in service, as its vector number; nothing when none is.
  std::optional<std::uint8_t> pendingVector() const;
  // The CPU takes the interrupt that pendingVector named: it moves from
  // request to in service.
  void acknowledge(std::uint8_t vector);

  std::uint8_t masterMask() const { return mask_[0]; }
  std::uint8_t slaveMask() const { return mask_[1]; }
  // Chip 0 is the master, 1 the slave.
  std::uint8_t inService(int chip) const { return isr_[chip]; }
  // The request register as the chip shows it: the master's line 2 is the
  // slave's interrupt output.
  std::uint8_t requests(int chip) const;

  std::uint8_t readPort(std::uint16_t port) override;
  void writePort(std::uint16_t port, std::uint8_t value) override;

 private:
  // The line a chip would interrupt the CPU (or the master) with, or -1.
  int highestRequest(int chip) const;
  bool slaveOutput() const { return highestRequest(1) >= 0; }
  void writeCommand(int chip, std::uint8_t value);
  void writeData(int chip, std::uint8_t value);

  std::uint8_t irr_[2] = {0, 0};
  std::uint8_t isr_[2] = {0, 0};
  std::uint8_t mask_[2] = {bootMasterMask, bootSlaveMask};
  bool readIsr_[2] = {false, false};
  // Initialisation: the data port writes still expected after ICW1 (ICW2,
  // then ICW3 unless single, then ICW4 when asked for).
  int initStep_[2] = {0, 0};
  bool initSingle_[2] = {false, false};
  bool initNeedsIcw4_[2] = {false, false};
};

}  // namespace pc
