#include "host/drive/posixDrive.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <random>
#include <string>

namespace host {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view temporaryMark = ".pbxcon-";
constexpr std::size_t tagLength = 6;
// The part of the target's name a temporary's name keeps, so that it stays
// within the system's 255 bytes of a name.
constexpr std::size_t keptNameLength = 200;
// Names tried before a write gives up on a directory full of taken ones.
constexpr int namesTried = 100;

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string randomTag() {
  static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
  std::string tag(tagLength, ' ');
  for (char& c : tag) c = letters[pick(generator)];
  return tag;
}

fs::path directoryOf(const fs::path& target) {
  const fs::path parent = target.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

fs::path freshTemporary(const fs::path& target) {
  return directoryOf(target) / temporaryName(target.filename().string(), ::getpid(), randomTag());
}

// Whether a process `pid` is gone; one that is there but not ours to signal
// counts as there.
bool writerGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Removes the temporaries in `directory` whose writers are gone: they were
// killed part way, and nobody else will ever finish or remove them. Those of
// other users in a sticky directory stay, as the system decides.
void removeStaleTemporaries(const fs::path& directory) {
  const int saved = errno;
  if (DIR* dir = ::opendir(directory.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const auto pid = temporaryWriter(entry->d_name);
      if (pid && *pid != ::getpid() && writerGone(*pid)) ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
  }
  errno = saved;
}

// Unnamed files are named through /proc, which a process without it cannot
// do unless it holds the capability that AT_EMPTY_PATH needs.
bool canNameUnnamedFiles() { return ::access("/proc/self/fd", X_OK) == 0; }

bool linkUnnamed(int fd, const fs::path& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != ENOENT) return false;
  return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

}  // namespace

std::string temporaryName(std::string_view target, pid_t pid, std::string_view tag) {
  std::string name = ".";
  name += target.substr(0, keptNameLength);
  name += temporaryMark;
  name += std::to_string(pid);
  name += '-';
  name += tag;
  return name;
}

std::optional<pid_t> temporaryWriter(std::string_view name) {
  if (name.size() < 2 || name.front() != '.') return std::nullopt;
  const std::size_t mark = name.rfind(temporaryMark);
  if (mark == std::string_view::npos || mark < 2) return std::nullopt;
  const std::string_view rest = name.substr(mark + temporaryMark.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || rest.size() - dash - 1 != tagLength) return std::nullopt;
  for (char c : rest.substr(dash + 1)) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return std::nullopt;
  }
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
  if (error != std::errc() || end != rest.data() + dash || pid <= 0) return std::nullopt;
  return pid;
}

std::FILE* PosixDrive::open(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

PosixDrive::Handle PosixDrive::createBeside(const std::filesystem::path& target) {
  const fs::path directory = directoryOf(target);
  removeStaleTemporaries(directory);
  // The new file gets the usual permissions, or those of the file it
  // replaces; until it is whole, only its owner may open it.
  struct stat old {};
  const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
  if (newFiles_ == NewFiles::unnamedWherePossible && canNameUnnamedFiles()) {
    const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::fchmod(fd, mode);
      return fd;
    }
  }
  for (int tried = 0; tried < namesTried; ++tried) {
    const fs::path name = freshTemporary(target);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::fchmod(fd, mode);
      namedFromTheStart_[fd] = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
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

bool PosixDrive::name(Handle file, const std::filesystem::path& target, std::filesystem::path& named) {
  if (const auto found = namedFromTheStart_.find(file); found != namedFromTheStart_.end()) {
    named = found->second;
    namedFromTheStart_.erase(found);
    return true;
  }
  for (int tried = 0; tried < namesTried; ++tried) {
    const fs::path name = freshTemporary(target);
    if (linkUnnamed(file, name)) {
      named = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool PosixDrive::close(Handle file) {
  const bool closed = ::close(file) == 0;
  if (const auto found = namedFromTheStart_.find(file); found != namedFromTheStart_.end()) {
    const int saved = errno;
    ::unlink(found->second.c_str());
    errno = saved;
    namedFromTheStart_.erase(found);
  }
  return closed;
}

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

support::LinkTarget PosixDrive::followLinks(const std::filesystem::path& path) {
  return support::followTrustedLinks(path);
}

}  // namespace host
