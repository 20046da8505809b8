#include "pc/pic8259.h"

namespace pc {

void Pic8259Pair::attach(IoBus& bus) {
  bus.attach(masterCommand, 2, *this);
  bus.attach(slaveCommand, 2, *this);
}
void Pic8259Pair::raise(int) {}
void Pic8259Pair::lower(int) {}
std::optional<std::uint8_t> Pic8259Pair::pendingVector() const { return std::nullopt; }
void Pic8259Pair::acknowledge(std::uint8_t) {}
std::uint8_t Pic8259Pair::readPort(std::uint16_t) { return 0; }
void Pic8259Pair::writePort(std::uint16_t, std::uint8_t) {}

}  // namespace pc
