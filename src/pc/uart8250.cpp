#include "pc/uart8250.h"

#include "pc/pic8259.h"

namespace pc {

Uart8250::Uart8250(std::uint16_t base, int irq, Pic8259Pair& pic, std::unique_ptr<SerialLine> line)
    : base_(base), irq_(irq), pic_(pic), line_(std::move(line)) {}
void Uart8250::receive(std::uint8_t byte) { rx_.push_back(byte); }
std::size_t Uart8250::pendingReceive() const { return rx_.size(); }
LineSettings Uart8250::settings() const { return applied_; }
std::uint8_t Uart8250::readPort(std::uint16_t) { return 0; }
void Uart8250::writePort(std::uint16_t, std::uint8_t) {}
void Uart8250::updateInterrupt() {}
void Uart8250::applySettings() {}

}  // namespace pc
