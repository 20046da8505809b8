#pragma once

#include <cstdint>
#include <string>

#include "pc/backend.h"
#include "pc/bios.h"

namespace sim {

// A parallel printer that keeps what it prints. Its status (bits of
// pc::Bios) is set by the test; it takes a byte only while it is selected,
// not busy and has paper and no error, and otherwise reports a time-out as a
// printer that never takes the byte does.
class RecordingPrinter : public pc::ParallelPrinter {
 public:
  static constexpr std::uint8_t readyStatus = pc::Bios::PRN_SELECTED | pc::Bios::PRN_NOT_BUSY;

  std::uint8_t status() override { return status_; }
  std::uint8_t initialise() override;
  std::uint8_t print(std::uint8_t byte) override;

  void setStatus(std::uint8_t status) { status_ = status; }
  const std::string& printed() const { return printed_; }
  int initialisations() const { return initialisations_; }
  void clear() { printed_.clear(); }

 private:
  bool ready() const;

  std::uint8_t status_ = readyStatus;
  std::string printed_;
  int initialisations_ = 0;
};

}  // namespace sim
