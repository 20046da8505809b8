/*
 * Routes each port access to the device whose attached range holds the port, searching the ranges
 * in order; the bus keeps bare pointers, so a device must be detached before it is destroyed.
 */
#include "pc/ioBus.h"

#include <algorithm>

namespace pc {

void IoBus::attach(std::uint16_t first, std::uint16_t count, PortDevice& device) {
  ranges_.push_back({first, count, &device});
}

void IoBus::detach(PortDevice& device) {
  // A device may hold several ranges; all of them go.
  std::erase_if(ranges_, [&](const Range& r) { return r.device == &device; });
}

PortDevice* IoBus::find(std::uint16_t port) {
  for (const Range& r : ranges_) {
    if (port >= r.first && port - r.first < r.count) return r.device;
  }
  return nullptr;
}

std::uint8_t IoBus::read(std::uint16_t port) {
  PortDevice* device = find(port);
  return device ? device->readPort(port) : 0xFF;
}

void IoBus::write(std::uint16_t port, std::uint8_t value) {
  if (PortDevice* device = find(port)) device->writePort(port, value);
}

}  // namespace pc
