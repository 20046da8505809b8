#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "pc/dosServices.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

// The crash test's kill switch: with PBXCON_KILL_AT_STEP=N in the
// environment, the process kills itself (SIGKILL, nothing runs after it) at
// the N-th step of the whole-file writes it makes, counted from 1 across
// writes: after the temporary file is made, after each chunk written, after
// the flush, after the close, after the rename and after the directory sync.
// Without the variable a step does nothing.
void step() {
  static const long killAt = [] {
    const char* value = std::getenv("PBXCON_KILL_AT_STEP");
    return value ? std::atol(value) : 0L;
  }();
  static long steps = 0;
  if (killAt > 0 && ++steps == killAt) ::kill(::getpid(), SIGKILL);
}

// The file is written a sector at a time, so that a crash may also come
// between two parts of it.
constexpr std::size_t chunkSize = 512;

// Writes all of `size` bytes to `fd`, retrying short writes.
bool writeAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, std::min(size, chunkSize));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    step();
  }
  return true;
}

// Makes the rename itself last through a power cut. A directory that cannot
// be synced leaves the new file in place all the same.
void syncDirectory(const fs::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A file that is there and that its owner may not write: DOS's read-only
// attribute, which no whole-file write replaces.
bool readOnly(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  return !ec && fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

WriteResult Dos::writeWhole(std::string_view dosPath, const void* data, std::size_t size) const {
  const auto host = hostPath(dosPath);
  if (!host) return WriteResult::cannotCreate;
  return writeWholeHostFile(*host, data, size, &diskSpace_);
}

WriteResult writeWholeHostFile(const fs::path& path, const void* data, std::size_t size,
                               std::optional<std::uint64_t>* diskSpace) {
  fs::path host = path;
  std::error_code ec;
  if (fs::is_directory(host, ec)) {
    errno = EISDIR;
    return WriteResult::cannotCreate;
  }
  // A link (which hostPath follows only inside the drive) stays a link: the
  // file it leads to is the one replaced.
  if (fs::is_symlink(host, ec)) {
    fs::path target = fs::canonical(host, ec);
    if (ec) return WriteResult::cannotCreate;
    host = std::move(target);
  }
  // DOS creates no file over one whose read-only attribute is set, which is
  // how the directory search reports a file without its owner's write
  // permission; the check does not rely on the host refusing, since the
  // host's administrator may write anything.
  if (readOnly(host)) {
    errno = EACCES;
    return WriteResult::cannotCreate;
  }

  // The temporary file lies beside the target, so that the rename stays on
  // one file system and replaces the old file in one step.
  std::string temporary = host.string() + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return WriteResult::cannotCreate;
  step();
  // mkstemp makes the file for its owner only; a saved file gets the usual
  // permissions, or those of the file it replaces.
  struct stat old {};
  const mode_t mode = ::stat(host.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
  ::fchmod(fd, mode);

  bool ok = true;
  if (diskSpace && *diskSpace) {
    std::optional<std::uint64_t>& space = *diskSpace;
    if (*space < size) {
      // The disk fills up part way: what fits is written, then the write fails.
      writeAll(fd, static_cast<const unsigned char*>(data), static_cast<std::size_t>(*space));
      *space = 0;
      errno = ENOSPC;
      ok = false;
    } else {
      *space -= size;
    }
  }
  ok = ok && writeAll(fd, static_cast<const unsigned char*>(data), size) && ::fsync(fd) == 0;
  if (ok) step();
  ok = (::close(fd) == 0) && ok;
  if (ok) step();
  ok = ok && ::rename(temporary.c_str(), host.c_str()) == 0;
  if (!ok) {
    const int reason = errno;
    ::unlink(temporary.c_str());
    errno = reason;
    return WriteResult::writeFailed;
  }
  step();
  syncDirectory(host.parent_path());
  step();
  return WriteResult::written;
}

std::optional<std::string> hostFileUnwritable(const fs::path& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return std::strerror(EISDIR);
  const fs::path parent = path.parent_path();
  const fs::path directory = parent.empty() ? fs::path(".") : parent;
  if (!fs::is_directory(directory, ec)) return "no such directory: " + directory.string();
  // The temporary file is made in the directory, so it must be open to us.
  if (::access(directory.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  if (readOnly(path)) return std::strerror(EACCES);
  return std::nullopt;
}

}  // namespace pc
