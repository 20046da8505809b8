#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "pc/backend.h"

namespace sim {

// The test machine's drive: another drive (the host's file system) with the
// faults a test sets on it. Without faults every call passes through.
class FaultDrive : public pc::Drive {
 public:
  explicit FaultDrive(std::unique_ptr<pc::Drive> inner) : inner_(std::move(inner)) {}

  // A full disk: writes take this many bytes more (nothing: no limit). The
  // write that does not fit puts down what does and fails with ENOSPC,
  // leaving no room at all; space taken is not given back.
  void setDiskSpace(std::optional<std::uint64_t> bytes) { diskSpace_ = bytes; }
  std::optional<std::uint64_t> diskSpace() const { return diskSpace_; }

  // A write-protected disk: files are read, but none is made, opened for
  // writing or renamed (EROFS).
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

  // The process dies (SIGKILL, nothing runs after it) at the `step`-th step of
  // the whole-file writes it makes, counted from 1 across writes: after the
  // new file is made, after each part written, after the flush, after it is
  // named beside its target, after the close, after the rename and after the
  // directory sync. 0: never.
  void killAtStep(long step) { killAt_ = step; }
  // The steps made so far.
  long steps() const { return steps_; }

  std::FILE* open(const std::filesystem::path& path, const char* mode) override;
  Handle createBeside(const std::filesystem::path& target) override;
  bool write(Handle file, const void* data, std::size_t size) override;
  bool flush(Handle file) override;
  bool name(Handle file, const std::filesystem::path& target, std::filesystem::path& named) override;
  bool close(Handle file) override;
  bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void remove(const std::filesystem::path& path) override { inner_->remove(path); }
  void syncDirectory(const std::filesystem::path& directory) override;
  support::LinkTarget followLinks(const std::filesystem::path& path) override {
    return inner_->followLinks(path);
  }

 private:
  // Counts a step that was made, and dies at the one it was told to.
  void step();
  // False, with errno set, on a write-protected disk.
  bool writable() const;

  std::unique_ptr<pc::Drive> inner_;
  std::optional<std::uint64_t> diskSpace_;
  bool readOnly_ = false;
  long killAt_ = 0;
  long steps_ = 0;
};

}  // namespace sim
