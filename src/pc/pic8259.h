#pragma once

#include <cstdint>
#include <optional>

#include "pc/ioBus.h"

namespace pc {

// The PC's pair of 8259 interrupt controllers: the master at ports 0x20/0x21
// (IRQ 0 to 7, vectors 8 to 15) and the slave at 0xA0/0xA1 (IRQ 8 to 15,
// vectors 0x70 to 0x77) cascaded on the master's line 2. Lines are edge
// triggered: a device's rising request sets the request bit.
class Pic8259Pair : public PortDevice {
 public:
  static constexpr std::uint16_t masterCommand = 0x20;
  static constexpr std::uint16_t masterData = 0x21;
  static constexpr std::uint16_t slaveCommand = 0xA0;
  static constexpr std::uint16_t slaveData = 0xA1;
  static constexpr std::uint8_t nonSpecificEoi = 0x20;
  // Masks as DOS leaves them: timer, keyboard, cascade and the disk lines open.
  static constexpr std::uint8_t bootMasterMask = 0xB8;
  static constexpr std::uint8_t bootSlaveMask = 0xFF;

  void attach(IoBus& bus);

  // A device raises interrupt request line `irq` (0 to 15).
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
  std::uint8_t inService(int chip) const { return isr_[chip]; }
  std::uint8_t requests(int chip) const { return irr_[chip]; }

  std::uint8_t readPort(std::uint16_t port) override;
  void writePort(std::uint16_t port, std::uint8_t value) override;

 private:
  std::uint8_t irr_[2] = {0, 0};
  std::uint8_t isr_[2] = {0, 0};
  std::uint8_t mask_[2] = {bootMasterMask, bootSlaveMask};
  bool readIsr_[2] = {false, false};
  int initStep_[2] = {0, 0};
};

}  // namespace pc
