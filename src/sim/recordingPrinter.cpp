/*
 * Keeps printed bytes while the status allows it; initialise() only counts, leaving the status and
 * the text alone.
 */
#include "sim/recordingPrinter.h"

namespace sim {

bool RecordingPrinter::ready() const {
  constexpr std::uint8_t faults = pc::Bios::PRN_IO_ERROR | pc::Bios::PRN_OUT_OF_PAPER | pc::Bios::PRN_TIMEOUT;
  // Both ready bits must be set; a single fault bit is enough to refuse.
  return (status_ & readyStatus) == readyStatus && !(status_ & faults);
}

std::uint8_t RecordingPrinter::initialise() {
  ++initialisations_;
  return status_;
}

std::uint8_t RecordingPrinter::print(std::uint8_t byte) {
  if (!ready()) return status_ | pc::Bios::PRN_TIMEOUT;
  printed_.push_back(static_cast<char>(byte));
  return status_;
}

}  // namespace sim
