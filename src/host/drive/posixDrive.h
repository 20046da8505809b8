#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "pc/backend.h"

namespace host {

// The name of a whole-file write's temporary beside the file `target`
// (a file name, no directory): ".TARGET.pbxcon-PID-TAG", hidden, and naming
// the process `pid` that writes it, so that a later write can tell one left
// by a writer that is gone. `tag` keeps two temporaries of one process apart.
std::string temporaryName(std::string_view target, pid_t pid, std::string_view tag);
// The writing process that a temporary's name names; nothing for a name that
// is no temporary's.
std::optional<pid_t> temporaryWriter(std::string_view name);

// The host's file system as it is: every call goes to the system, and its
// failures come back with the system's errno. A whole-file write's new file
// is unnamed (O_TMPFILE) until it is linked beside its target just before
// the rename; where the file system has no unnamed files, it has a
// temporary's name from the start.
class PosixDrive : public pc::Drive {
 public:
  // Whether the new files are unnamed where the file system allows it, or
  // always named from the start, as on a file system without unnamed files.
  enum class NewFiles { unnamedWherePossible, namedFromTheStart };

  explicit PosixDrive(NewFiles newFiles = NewFiles::unnamedWherePossible) : newFiles_(newFiles) {}

  std::FILE* open(const std::filesystem::path& path, const char* mode) override;
  Handle createBeside(const std::filesystem::path& target) override;
  bool write(Handle file, const void* data, std::size_t size) override;
  bool flush(Handle file) override;
  bool name(Handle file, const std::filesystem::path& target, std::filesystem::path& named) override;
  bool close(Handle file) override;
  bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void remove(const std::filesystem::path& path) override;
  void syncDirectory(const std::filesystem::path& directory) override;
  support::LinkTarget followLinks(const std::filesystem::path& path) override;

 private:
  NewFiles newFiles_;
  // The files made with a temporary's name from the start, by handle, until
  // name hands them on; close removes those it finds here.
  std::map<Handle, std::filesystem::path> namedFromTheStart_;
};

}  // namespace host
