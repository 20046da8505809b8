#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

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

WholeFileWrite::WholeFileWrite(Drive& drive, const fs::path& path) : drive_(drive) {
  // A link (which hostPath follows only inside the drive) stays a link: the
  // file it leads to is the one replaced.
  const support::LinkTarget followed = drive_.followLinks(path);
  switch (followed.result) {
    case support::LinkFollow::reached:
      break;
    case support::LinkFollow::untrusted:
      start_ = Start::untrustedLink;
      refusedLink_ = followed.path;
      errno = error_ = EACCES;
      return;
    case support::LinkFollow::tooMany:
    case support::LinkFollow::unreadable:
      errno = error_ = followed.error;
      return;
  }
  target_ = followed.path;
  std::error_code ec;
  if (fs::is_directory(target_, ec)) {
    start_ = Start::isDirectory;
    errno = error_ = EISDIR;
    return;
  }
  // DOS creates no file over one whose read-only attribute is set, which is
  // how the directory search reports a file without its owner's write
  // permission; the check does not rely on the host refusing, since the
  // host's administrator may write anything.
  if (readOnly(target_)) {
    start_ = Start::readOnly;
    errno = error_ = EACCES;
    return;
  }
  // The new file lies beside the target, so that the rename stays on one
  // file system and replaces the old file in one step.
  file_ = drive_.createBeside(target_);
  if (file_ < 0) {
    error_ = errno;
    return;
  }
  start_ = Start::begun;
}

WholeFileWrite::WholeFileWrite(const fs::path& path)
    : WholeFileWrite(Machine::current().dos().drive(), path) {}

WholeFileWrite::~WholeFileWrite() {
  if (file_ < 0) return;
  const int saved = errno;
  drive_.close(file_);
  errno = saved;
}

bool WholeFileWrite::write(const void* data, std::size_t size) {
  if (writeError_ == 0 && !writeChunks(drive_, file_, data, size)) writeError_ = errno != 0 ? errno : EIO;
  errno = writeError_;
  return writeError_ == 0;
}

WriteResult WholeFileWrite::finish(const void* data, std::size_t size) {
  fs::path named;
  bool ok = write(data, size) && drive_.flush(file_) && drive_.name(file_, target_, named);
  ok = drive_.close(std::exchange(file_, -1)) && ok;
  ok = ok && drive_.rename(named, target_);
  if (!ok) {
    const int reason = errno;
    if (!named.empty()) drive_.remove(named);
    errno = reason;
    return WriteResult::writeFailed;
  }
  const fs::path parent = target_.parent_path();
  drive_.syncDirectory(parent.empty() ? fs::path(".") : parent);
  return WriteResult::written;
}

WriteResult writeWholeHostFile(Drive& drive, const fs::path& path, const void* data, std::size_t size) {
  WholeFileWrite file(drive, path);
  if (file.start() != WholeFileWrite::Start::begun) return WriteResult::cannotCreate;
  return file.finish(data, size);
}

WriteResult writeWholeHostFile(const fs::path& path, const void* data, std::size_t size) {
  return writeWholeHostFile(Machine::current().dos().drive(), path, data, size);
}

}  // namespace pc
