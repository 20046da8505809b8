#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/exchangeImage.h"
#include "config/imageLayout.h"
#include "session/configurationFile.h"

// The files the command-line program reads and writes, by host path: the
// configuration files the console loads, the counters file, the password
// file. Every write is whole (the path holds the old file or the new one).

namespace pc {
class WholeFileWrite;
}

namespace cli {

// The whole content of a file; nothing, with `error` set to one line, when it
// cannot be read.
std::optional<std::vector<std::uint8_t>> readHostFile(const std::string& path, std::string& error);

// A file written whole to a host path, begun before the work whose result it
// keeps: its new content waits beside the path from the start, so that a
// path that cannot be written ends the program before the exchange hears a
// byte, and replaces the old file when finished. One never finished (a
// failure, a signal, a kill) leaves the old file and nothing beside it.
class HostFileWrite {
 public:
  explicit HostFileWrite(std::string path);
  ~HostFileWrite();
  HostFileWrite(const HostFileWrite&) = delete;
  HostFileWrite& operator=(const HostFileWrite&) = delete;

  // Why the write cannot be made, one line naming the path; empty when it
  // began.
  const std::string& failure() const { return failure_; }
  // Adds `bytes` to the new file, the old one staying as it is until
  // finish; false with `error` set when they could not be written. Pre: the
  // write began and was not finished.
  bool write(std::string_view bytes, std::string& error);
  // Writes `bytes` as the rest of the file and puts it in place; false
  // with `error` set when it could not be written, the old file then being
  // as it was. Pre: the write began and was not finished before.
  bool finish(std::string_view bytes, std::string& error);

 private:
  std::string path_;
  std::unique_ptr<pc::WholeFileWrite> write_;
  std::string failure_;
};

// Writes `bytes` as the whole file at once; false with `error` set when it
// could not be written, the old file then being as it was.
bool writeHostFile(const std::string& path, std::string_view bytes, std::string& error);

// A configuration file in the current form; a file in the old form is
// converted onto `base` in memory (the file stays as it is). Nothing, with
// `error` set, when it cannot be read or is no configuration file.
std::optional<session::ConfigurationBytes> readConfiguration(const std::string& path,
                                                             const session::ConfigurationBytes& base,
                                                             std::string& error);

// The counters file: the image's header and its 64 charge counters, all that
// a charge report needs.
inline constexpr std::size_t countersFileSize = config::headerSize + config::lineCount * config::counterSize;
std::string countersFileBytes(const config::ExchangeImage& image);
// Puts a counters file into the image's header and counters; false when it
// has not the counters file's length.
bool putCountersFile(config::ExchangeImage& image, const std::vector<std::uint8_t>& bytes);

// The longest first line a password file may have.
inline constexpr std::size_t passwordFileLineLimit = 4096;

// The access password from the first line of a regular file of the caller's
// own that only its owner may read or write (a password other users can read
// is no secret); nothing, with `error` set to one line naming the problem,
// otherwise. A link is followed deliberately, to the caller's own file only.
// The checks are made on the open file, and no more than the first line is
// read, so that neither a file that changes meanwhile nor a pipe that never
// ends holds the program up.
std::optional<std::string> readPasswordFile(const std::string& path, std::string& error);

}  // namespace cli
