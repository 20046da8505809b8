#pragma once

#include "pc/backend.h"

namespace host {

// The host's file system as it is: every call goes to the system, and its
// failures come back with the system's errno.
class PosixDrive : public pc::Drive {
 public:
  std::FILE* open(const std::filesystem::path& path, const char* mode) override;
  Handle createBeside(const std::filesystem::path& target, std::filesystem::path& temporary) override;
  bool write(Handle file, const void* data, std::size_t size) override;
  bool flush(Handle file) override;
  bool close(Handle file) override;
  bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void remove(const std::filesystem::path& path) override;
  void syncDirectory(const std::filesystem::path& directory) override;
  bool mayCreateIn(const std::filesystem::path& directory) override;
};

}  // namespace host
