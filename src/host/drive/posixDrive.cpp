#include "host/drive/posixDrive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace host {

namespace {

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::FILE* PosixDrive::open(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

PosixDrive::Handle PosixDrive::createBeside(const std::filesystem::path& target,
                                            std::filesystem::path& temporary) {
  std::string name = target.string() + ".XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return -1;
  temporary = name;
  // mkstemp makes the file for its owner only; a saved file gets the usual
  // permissions, or those of the file it replaces.
  struct stat old {};
  const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
  ::fchmod(fd, mode);
  return fd;
}

bool PosixDrive::write(Handle file, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(file, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool PosixDrive::flush(Handle file) { return ::fsync(file) == 0; }

bool PosixDrive::close(Handle file) { return ::close(file) == 0; }

bool PosixDrive::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void PosixDrive::remove(const std::filesystem::path& path) { ::unlink(path.c_str()); }

// A directory that cannot be synced leaves the renamed file in place all the
// same.
void PosixDrive::syncDirectory(const std::filesystem::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool PosixDrive::mayCreateIn(const std::filesystem::path& directory) {
  return ::access(directory.c_str(), W_OK | X_OK) == 0;
}

}  // namespace host
