#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "pc/dosServices.h"
#include "pc/machine.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

// The file is written a sector at a time, so that a crash may also come
// between two parts of it.
constexpr std::size_t chunkSize = 512;

bool writeChunks(Drive& drive, Drive::Handle file, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const std::size_t part = std::min(size, chunkSize);
    if (!drive.write(file, bytes, part)) return false;
    bytes += part;
    size -= part;
  }
  return true;
}

// A file that is there and that its owner may not write: DOS's read-only
// attribute, which no whole-file write replaces.
bool readOnly(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  return !ec && fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

}  // namespace

WriteResult Dos::writeWhole(std::string_view dosPath, const void* data, std::size_t size) const {
  const auto host = hostPath(dosPath);
  if (!host) return WriteResult::cannotCreate;
  return writeWholeHostFile(drive(), *host, data, size);
}

WriteResult writeWholeHostFile(Drive& drive, const fs::path& path, const void* data, std::size_t size) {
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
  fs::path temporary;
  const Drive::Handle file = drive.createBeside(host, temporary);
  if (file < 0) return WriteResult::cannotCreate;
  bool ok = writeChunks(drive, file, data, size) && drive.flush(file);
  ok = drive.close(file) && ok;
  ok = ok && drive.rename(temporary, host);
  if (!ok) {
    const int reason = errno;
    drive.remove(temporary);
    errno = reason;
    return WriteResult::writeFailed;
  }
  drive.syncDirectory(host.parent_path());
  return WriteResult::written;
}

WriteResult writeWholeHostFile(const fs::path& path, const void* data, std::size_t size) {
  return writeWholeHostFile(Machine::current().dos().drive(), path, data, size);
}

std::optional<std::string> hostFileUnwritable(Drive& drive, const fs::path& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return std::strerror(EISDIR);
  const fs::path parent = path.parent_path();
  const fs::path directory = parent.empty() ? fs::path(".") : parent;
  if (!fs::is_directory(directory, ec)) return "no such directory: " + directory.string();
  // The temporary file is made in the directory, so it must be open to us.
  if (!drive.mayCreateIn(directory)) return std::strerror(errno);
  if (readOnly(path)) return std::strerror(EACCES);
  return std::nullopt;
}

std::optional<std::string> hostFileUnwritable(const fs::path& path) {
  return hostFileUnwritable(Machine::current().dos().drive(), path);
}

}  // namespace pc
