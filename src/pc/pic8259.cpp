#include "pc/pic8259.h"

namespace pc {

namespace {

// Command port writes: ICW1 has bit 4 set, OCW3 has bit 3 set, OCW2 neither.
constexpr std::uint8_t icw1Flag = 0x10;
constexpr std::uint8_t icw1Single = 0x02;  // no slave: ICW3 is skipped
constexpr std::uint8_t icw1NeedsIcw4 = 0x01;
constexpr std::uint8_t ocw3Flag = 0x08;
constexpr std::uint8_t ocw3ReadRegister = 0x02;  // bit 0 then picks ISR (1) or IRR (0)
constexpr std::uint8_t ocw3ReadIsr = 0x01;
// OCW2: the command is in bits 7 to 5, a line number in bits 2 to 0.
constexpr std::uint8_t ocw2CommandMask = 0xE0;
constexpr std::uint8_t ocw2NonSpecificEoi = 0x20;
constexpr std::uint8_t ocw2SpecificEoi = 0x60;
constexpr std::uint8_t ocw2RotateNonSpecificEoi = 0xA0;
constexpr std::uint8_t ocw2RotateSpecificEoi = 0xE0;
constexpr std::uint8_t lineMask = 0x07;

// Data port writes still expected during initialisation.
constexpr int notInitialising = 0;
constexpr int expectIcw2 = 2;
constexpr int expectIcw3 = 3;
constexpr int expectIcw4 = 4;

constexpr std::uint8_t bit(int line) { return static_cast<std::uint8_t>(1u << line); }

}  // namespace

void Pic8259Pair::attach(IoBus& bus) {
  bus.attach(masterCommand, 2, *this);
  bus.attach(slaveCommand, 2, *this);
}

void Pic8259Pair::raise(int irq) {
  if (irq == cascadeLine) irq = 9;
  if (irq < 0 || irq > 15) return;
  irr_[irq / 8] |= bit(irq % 8);
}

void Pic8259Pair::lower(int irq) {
  if (irq == cascadeLine) irq = 9;
  if (irq < 0 || irq > 15) return;
  irr_[irq / 8] &= static_cast<std::uint8_t>(~bit(irq % 8));
}

std::uint8_t Pic8259Pair::requests(int chip) const {
  if (chip == 0 && slaveOutput()) return irr_[0] | bit(cascadeLine);
  return irr_[chip];
}

int Pic8259Pair::highestRequest(int chip) const {
  const std::uint8_t requested = requests(chip) & static_cast<std::uint8_t>(~mask_[chip]);
  // The common case, asked at every port access of a busy loop.
  if (requested == 0) return -1;
  for (int line = 0; line < 8; ++line) {
    // Fully nested mode: a line in service holds back itself and everything below it.
    if (isr_[chip] & bit(line)) return -1;
    if (requested & bit(line)) return line;
  }
  return -1;
}

std::optional<std::uint8_t> Pic8259Pair::pendingVector() const {
  const int line = highestRequest(0);
  if (line < 0) return std::nullopt;
  if (line == cascadeLine) return static_cast<std::uint8_t>(slaveVectorBase + highestRequest(1));
  return static_cast<std::uint8_t>(masterVectorBase + line);
}

void Pic8259Pair::acknowledge(std::uint8_t vector) {
  if (vector >= masterVectorBase && vector < masterVectorBase + 8 &&
      vector != masterVectorBase + cascadeLine) {
    const int line = vector - masterVectorBase;
    irr_[0] &= static_cast<std::uint8_t>(~bit(line));
    isr_[0] |= bit(line);
  } else if (vector >= slaveVectorBase && vector < slaveVectorBase + 8) {
    const int line = vector - slaveVectorBase;
    irr_[1] &= static_cast<std::uint8_t>(~bit(line));
    isr_[1] |= bit(line);
    isr_[0] |= bit(cascadeLine);
  }
}

std::uint8_t Pic8259Pair::readPort(std::uint16_t port) {
  const int chip = port >= slaveCommand ? 1 : 0;
  if ((port & 1) == 0) return readIsr_[chip] ? isr_[chip] : requests(chip);
  return mask_[chip];
}

void Pic8259Pair::writePort(std::uint16_t port, std::uint8_t value) {
  const int chip = port >= slaveCommand ? 1 : 0;
  if ((port & 1) == 0) {
    writeCommand(chip, value);
  } else {
    writeData(chip, value);
  }
}

void Pic8259Pair::writeCommand(int chip, std::uint8_t value) {
  if (value & icw1Flag) {
    // ICW1 starts initialisation: the mask and the in-service bits clear and
    // reads show the request register, as on the chip.
    initStep_[chip] = expectIcw2;
    initSingle_[chip] = (value & icw1Single) != 0;
    initNeedsIcw4_[chip] = (value & icw1NeedsIcw4) != 0;
    mask_[chip] = 0;
    isr_[chip] = 0;
    readIsr_[chip] = false;
    return;
  }
  if (value & ocw3Flag) {
    if (value & ocw3ReadRegister) readIsr_[chip] = (value & ocw3ReadIsr) != 0;
    return;
  }
  // Priority stays fixed: the rotating forms end the interrupt without rotating.
  switch (value & ocw2CommandMask) {
    case ocw2NonSpecificEoi:
    case ocw2RotateNonSpecificEoi:
      for (int line = 0; line < 8; ++line) {
        if (isr_[chip] & bit(line)) {
          isr_[chip] &= static_cast<std::uint8_t>(~bit(line));
          break;
        }
      }
      break;
    case ocw2SpecificEoi:
    case ocw2RotateSpecificEoi:
      isr_[chip] &= static_cast<std::uint8_t>(~bit(value & lineMask));
      break;
    default:
      break;
  }
}

void Pic8259Pair::writeData(int chip, std::uint8_t value) {
  // The vector bases are the PC's and stay so: ICW2 to ICW4 are taken and
  // ignored.
  switch (initStep_[chip]) {
    case expectIcw2:
      initStep_[chip] = !initSingle_[chip] ? expectIcw3 : initNeedsIcw4_[chip] ? expectIcw4 : notInitialising;
      return;
    case expectIcw3:
      initStep_[chip] = initNeedsIcw4_[chip] ? expectIcw4 : notInitialising;
      return;
    case expectIcw4:
      initStep_[chip] = notInitialising;
      return;
    default:
      mask_[chip] = value;
      return;
  }
}

}  // namespace pc
