/*
 * Puts a test's faults around calls to the inner drive. Refusals come first and set errno; a part
 * of a whole-file write is counted by step() only after the inner drive has done it, so a kill
 * leaves that part's effect behind.
 */
#include "sim/faultDrive.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

void FaultDrive::step() {
  // steps_ is raised before the comparison, so the first step is 1 and a killAt_ of 0 matches
  // none.
  if (++steps_ == killAt_) ::kill(::getpid(), SIGKILL);
}

bool FaultDrive::writable() const {
  if (!readOnly_) return true;
  errno = EROFS;
  return false;
}

std::FILE* FaultDrive::open(const std::filesystem::path& path, const char* mode) {
  // Any of these letters means writing: "r+" and "wb" are refused on a read-only disk, "rb" is
  // not.
  if (std::strpbrk(mode, "wa+") && !writable()) return nullptr;
  return inner_->open(path, mode);
}

FaultDrive::Handle FaultDrive::createBeside(const std::filesystem::path& target) {
  if (!writable()) return -1;
  const Handle file = inner_->createBeside(target);
  if (file >= 0) step();
  return file;
}

bool FaultDrive::write(Handle file, const void* data, std::size_t size) {
  // With 10 bytes left, a write of 16 puts down 10 and fails without counting a step; one of
  // exactly 10 fits and leaves 0.
  if (diskSpace_ && *diskSpace_ < size) {
    inner_->write(file, data, static_cast<std::size_t>(*diskSpace_));
    diskSpace_ = 0;
    errno = ENOSPC;
    return false;
  }
  if (diskSpace_) *diskSpace_ -= size;
  if (!inner_->write(file, data, size)) return false;
  step();
  return true;
}

bool FaultDrive::flush(Handle file) {
  if (!inner_->flush(file)) return false;
  step();
  return true;
}

bool FaultDrive::name(Handle file, const std::filesystem::path& target, std::filesystem::path& named) {
  if (!writable() || !inner_->name(file, target, named)) return false;
  step();
  return true;
}

bool FaultDrive::close(Handle file) {
  if (!inner_->close(file)) return false;
  step();
  return true;
}

bool FaultDrive::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (!writable() || !inner_->rename(from, to)) return false;
  step();
  return true;
}

void FaultDrive::syncDirectory(const std::filesystem::path& directory) {
  inner_->syncDirectory(directory);
  step();
}

}  // namespace sim
