/*
 * Reads and writes host files for the command-line program and hands problems back as text instead
 * of printing them. Configuration files are read whole and told apart by length, while the
 * counters functions only convert between an exchange image and the bytes of its file. A
 * HostFileWrite is begun by its constructor; the caller must find failure() empty before calling
 * write any number of times and finish once, which writeHostFile does in one go. The password file
 * has its own reader, which checks the opened file before taking its first line.
 */
#include "cli/cliFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "pc/dosServices.h"
#include "support/ownedFile.h"
#include "support/sharedDirectoryLinks.h"

namespace cli {

namespace fs = std::filesystem;

std::optional<std::vector<std::uint8_t>> readHostFile(const std::string& path, std::string& error) {
  // With the error code a missing path does not throw; it merely counts as no directory, and the
  // open below then reports the reason. Directories are asked about first because on Unix systems
  // opening one for reading can succeed.
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    error = path + ": is a directory";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  // An empty file is a success and gives an empty vector, not nullopt.
  return bytes;
}

// path_ is declared before write_ and so is initialised first; write_ is built from the member
// because the parameter has been moved from. A start that fails does not throw but leaves its
// reason in failure_.
HostFileWrite::HostFileWrite(std::string path)
    : path_(std::move(path)), write_(std::make_unique<pc::WholeFileWrite>(fs::path(path_))) {
  switch (write_->start()) {
    case pc::WholeFileWrite::Start::begun:
      break;
    case pc::WholeFileWrite::Start::isDirectory:
      failure_ = path_ + ": is a directory";
      break;
    case pc::WholeFileWrite::Start::readOnly:
      failure_ = path_ + ": is read-only (its owner may not write it)";
      break;
    case pc::WholeFileWrite::Start::untrustedLink:
      failure_ = support::untrustedLinkMessage(write_->refusedLink());
      break;
    case pc::WholeFileWrite::Start::cannotCreate:
      failure_ = path_ + ": cannot be created: " + std::strerror(write_->error());
      break;
  }
}

// Defined here because the header only declares pc::WholeFileWrite, and unique_ptr needs the
// complete type to delete it.
HostFileWrite::~HostFileWrite() = default;

bool HostFileWrite::write(std::string_view bytes, std::string& error) {
  if (write_->write(bytes.data(), bytes.size())) return true;
  error = path_ + ": could not be written whole: " + std::strerror(errno) + "; the old file is unchanged";
  return false;
}

// Any result other than written counts as a failure.
bool HostFileWrite::finish(std::string_view bytes, std::string& error) {
  if (write_->finish(bytes.data(), bytes.size()) == pc::WriteResult::written) return true;
  error = path_ + ": could not be written whole: " + std::strerror(errno) + "; the old file is unchanged";
  return false;
}

bool writeHostFile(const std::string& path, std::string_view bytes, std::string& error) {
  HostFileWrite file(path);
  // finish may only be called on a write that began, so the constructor's failure has to be passed
  // on first.
  if (!file.failure().empty()) {
    error = file.failure();
    return false;
  }
  return file.finish(bytes, error);
}

std::optional<session::ConfigurationBytes> readConfiguration(const std::string& path,
                                                             const session::ConfigurationBytes& base,
                                                             std::string& error) {
  const auto bytes = readHostFile(path, error);
  if (!bytes) return std::nullopt;
  session::ConfigurationBytes configuration{};
  // The length alone decides which form the file has.
  if (bytes->size() == session::configurationFileSize) {
    std::copy(bytes->begin(), bytes->end(), configuration.begin());
    return configuration;
  }
  if (bytes->size() == session::oldConfigurationFileSize) {
    // The old form is laid over a copy, so the caller's base stays unchanged.
    configuration = base;
    // A span of fixed extent requires exactly this many bytes, which the length test above has
    // established.
    session::convertOldForm(
        std::span<const std::uint8_t, session::oldConfigurationFileSize>(bytes->data(), bytes->size()),
        configuration);
    return configuration;
  }
  error = path + ": not a configuration file (" + std::to_string(bytes->size()) + " bytes, not " +
          std::to_string(session::configurationFileSize) + " or " +
          std::to_string(session::oldConfigurationFileSize) + ")";
  return std::nullopt;
}

// Joins two separate pieces of the image, the header from its start and the counter block from
// countersOffset, so whatever lies between them is left out. The result has countersFileSize
// bytes, the length putCountersFile insists on.
std::string countersFileBytes(const config::ExchangeImage& image) {
  const auto all = image.bytes();
  std::string bytes(all.begin(), all.begin() + config::headerSize);
  bytes.append(all.begin() + config::countersOffset,
               all.begin() + config::countersOffset + config::lineCount * config::counterSize);
  return bytes;
}

bool putCountersFile(config::ExchangeImage& image, const std::vector<std::uint8_t>& bytes) {
  // Tested before anything is copied, so a refused file leaves the image untouched and both copies
  // below stay inside the vector.
  if (bytes.size() != countersFileSize) return false;
  const auto header = image.header().bytes();
  std::copy_n(bytes.begin(), config::headerSize, header.begin());
  std::copy_n(bytes.begin() + config::headerSize, config::lineCount * config::counterSize,
              image.counterBytes().begin());
  return true;
}

namespace {

// What a file that is not a regular one is, for the message that refuses it.
std::string kindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe), not a regular file";
  if (S_ISSOCK(mode)) return "a socket, not a regular file";
  if (S_ISCHR(mode)) return "a character device, not a regular file";
  if (S_ISBLK(mode)) return "a block device, not a regular file";
  return "not a regular file";
}

// Why the open file cannot hold the caller's password; nothing when it can.
// `path` is the name given, `target` the file its links led to.
std::optional<std::string> passwordFileProblem(const struct stat& file, const std::string& path,
                                               const std::string& target) {
  const bool throughLink = target != path;
  const std::string named = throughLink ? path + " (a link to " + target + ")" : path;
  if (!S_ISREG(file.st_mode)) return named + ": is " + kindOfFile(file.st_mode);
  // The effective user counts, not the one who logged in: under sudo the file must belong to the
  // user the program runs as.
  if (file.st_uid != ::geteuid()) {
    if (throughLink)
      return path + ": is a symbolic link to another user's file (" + target +
             "); the password file must be your own";
    return path + ": belongs to another user; the password file must be your own";
  }
  // Any group or other bit is enough, execute included: 0640 names the group, 0604 other users and
  // 0644 both, while 0600 and 0400 pass.
  if ((file.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    const bool group = (file.st_mode & S_IRWXG) != 0, others = (file.st_mode & S_IRWXO) != 0;
    const std::string who = group && others ? "its group and other users"
                            : group         ? "its group"
                                            : "other users";
    return named + ": " + who + " may read or change it; allow its owner alone (chmod 600)";
  }
  return std::nullopt;
}

}  // namespace

// Resolves the links, opens the target, checks the open descriptor and only then reads. An empty
// file or empty first line gives an empty password, not an error.
std::optional<std::string> readPasswordFile(const std::string& path, std::string& error) {
  const support::LinkTarget followed = support::followTrustedLinks(path);
  if (auto failure = support::linkFailure(followed, path)) {
    error = std::move(*failure);
    return std::nullopt;
  }
  const std::string target = followed.path.string();
  // The file is opened without following a link (one put there since the
  // links were followed is refused) and without waiting for a pipe's writer;
  // what it is comes from the open file, not from its name.
  const support::OwnedDescriptor file(
      ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.fd() < 0) {
    // Kept at once, since the calls that follow may change errno.
    const int reason = errno;
    struct stat there {};
    if (reason == ENOENT) {
      error = target == path ? path + ": no such file"
                             : path + ": is a symbolic link to " + target + ", which does not exist";
    } else if (reason == ENXIO && ::lstat(target.c_str(), &there) == 0) {
      error = path + ": is " + kindOfFile(there.st_mode);
    } else {
      error = path + ": " + std::strerror(reason);
    }
    return std::nullopt;
  }
  struct stat status {};
  if (::fstat(file.fd(), &status) != 0) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (const auto problem = passwordFileProblem(status, path, target)) {
    error = *problem;
    return std::nullopt;
  }

  // The first line, and no more than the limit of it.
  std::array<char, passwordFileLineLimit> buffer{};
  // Overwrites the buffer with zeros. Each return after reading has begun must call it first, as
  // the buffer may hold password text.
  const auto forget = [&] { std::fill(buffer.begin(), buffer.end(), '\0'); };
  std::size_t got = 0;
  // A read may bring less than was asked for, so pieces are gathered until a newline, the end of
  // the file or a full buffer. Only the new piece is searched, since the earlier ones had no
  // newline.
  while (got < buffer.size()) {
    const ssize_t n = ::read(file.fd(), buffer.data() + got, buffer.size() - got);
    // A signal interrupted the read before any data came; it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path + ": " + std::strerror(errno);
      forget();
      return std::nullopt;
    }
    if (n == 0) break;
    const char* part = buffer.data() + got;
    got += static_cast<std::size_t>(n);
    if (std::memchr(part, '\n', static_cast<std::size_t>(n))) break;
  }
  const auto filled = buffer.begin() + static_cast<std::ptrdiff_t>(got);
  const auto end = std::find(buffer.begin(), filled, '\n');
  // A full buffer without a newline does not show where the line ends, so it is refused instead of
  // being cut to a wrong password. With room left, the file merely ended without a newline and all
  // its bytes are the line.
  if (end == filled && got == buffer.size()) {
    forget();
    error = path + ": its first line is longer than " + std::to_string(passwordFileLineLimit) +
            " bytes; not a password file";
    return std::nullopt;
  }
  std::string password(buffer.begin(), end);
  // Lets a file with CR LF line ends work: "abc" followed by CR LF gives "abc". Only one CR is
  // removed, and other blanks stay part of the password.
  if (!password.empty() && password.back() == '\r') password.pop_back();
  forget();
  return password;
}

}  // namespace cli
