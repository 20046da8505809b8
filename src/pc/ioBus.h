#pragma once

#include <cstdint>
#include <vector>

namespace pc {

// A device on the I/O port bus answers reads and writes in its port range.
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual std::uint8_t readPort(std::uint16_t port) = 0;
  virtual void writePort(std::uint16_t port, std::uint8_t value) = 0;
};

// The I/O port bus: ports without a device read 0xFF and ignore writes, as an
// empty ISA slot does.
class IoBus {
 public:
  // Pre: the range [first, first + count) overlaps no registered range.
  void attach(std::uint16_t first, std::uint16_t count, PortDevice& device);
  void detach(PortDevice& device);
  std::uint8_t read(std::uint16_t port);
  void write(std::uint16_t port, std::uint8_t value);

 private:
  struct Range {
    std::uint16_t first;
    std::uint16_t count;
    PortDevice* device;
  };
  PortDevice* find(std::uint16_t port);
  std::vector<Range> ranges_;
};

}  // namespace pc
