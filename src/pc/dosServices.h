#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/backend.h"

namespace pc {

// File attributes of a directory search.
enum : std::uint8_t {
  FA_RDONLY = 0x01,
  FA_HIDDEN = 0x02,
  FA_SYSTEM = 0x04,
  FA_LABEL = 0x08,
  FA_DIREC = 0x10,
  FA_ARCH = 0x20,
};

// The result of a directory search (DOS's find block). The search state lives
// in the block, so several searches may run side by side.
struct FindBlock {
  std::uint8_t attrib = 0;
  std::uint16_t time = 0;  // DOS packed time
  std::uint16_t date = 0;  // DOS packed date
  std::uint32_t size = 0;
  char name[13] = {};  // 8.3 name, upper case, terminated

  struct Entry {
    std::string name;
    std::uint8_t attrib;
    std::uint16_t time, date;
    std::uint32_t size;
  };
  std::vector<Entry> matches;
  std::size_t next = 0;
};

// How a whole-file write ended. `cannotCreate`: the new file could not be
// made beside the old one; `writeFailed`: writing, flushing or renaming it
// failed (a full disk). In both cases the old file is as it was.
enum class WriteResult { written, cannotCreate, writeFailed };

// A whole-file write to a host path of `drive`, begun before the work whose
// result it keeps: the new file is made beside the target when the write
// begins, so that a path that cannot be written is known before the work,
// and replaces the target in one step when the write is finished. A write
// never finished (a failure, an exception, the process killed) leaves the
// target as it was and nothing beside it. A link is followed to its file,
// unless another user planted it in a shared directory; a file without
// write permission for its owner is not replaced.
class WholeFileWrite {
 public:
  // How the beginning went: begun, or why the write cannot be made.
  enum class Start { begun, isDirectory, readOnly, untrustedLink, cannotCreate };

  WholeFileWrite(Drive& drive, const std::filesystem::path& path);
  // The same on the current machine's drive.
  explicit WholeFileWrite(const std::filesystem::path& path);
  ~WholeFileWrite();
  WholeFileWrite(const WholeFileWrite&) = delete;
  WholeFileWrite& operator=(const WholeFileWrite&) = delete;

  Start start() const { return start_; }
  // The system's reason (an errno) when the write cannot be made.
  int error() const { return error_; }
  // The link that was not followed, when the start is untrustedLink.
  const std::filesystem::path& refusedLink() const { return refusedLink_; }

  // Adds `size` bytes to the new file, after those added before; the target
  // stays as it was until finish. Pre: the write began and was not finished.
  // False, with errno set to the system's reason, when they could not be
  // written; finish then fails as well.
  bool write(const void* data, std::size_t size);
  // Writes `size` bytes as the rest of the new file and puts it in the
  // target's place. Pre: the write began and was not finished before. A
  // failure leaves errno with the system's reason.
  WriteResult finish(const void* data, std::size_t size);

 private:
  Drive& drive_;
  Start start_ = Start::cannotCreate;
  int error_ = 0;
  std::filesystem::path refusedLink_;
  // The file replaced: the path, or the file its links lead to.
  std::filesystem::path target_;
  Drive::Handle file_ = -1;
  // The system's reason when a write failed; 0 while all went well.
  int writeError_ = 0;
};

// The whole-file write of Dos::writeWhole on a host path of `drive`, begun
// and finished at once: the path holds the old file or the new one, whole,
// whatever happens during the write. A write that fails leaves errno with
// the system's reason.
WriteResult writeWholeHostFile(Drive& drive, const std::filesystem::path& path, const void* data,
                               std::size_t size);
// The same on the current machine's drive.
WriteResult writeWholeHostFile(const std::filesystem::path& path, const void* data, std::size_t size);

struct DosDateTime {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// DOS services on top of host directories: drive letters map to host
// directories; DOS paths ("C:\WORK\FILE.IC", relative names, "..") resolve to
// host paths, with names matched without regard to case as DOS does.
// Invariant: every host path that comes out of a DOS path lies inside its
// drive's host directory; neither ".." nor a symbolic link leads out of it.
class Dos {
 public:
  Dos();
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // The host's file system that every drive letter lies on; until one is
  // attached, nothing can be opened or written.
  void attachDrive(std::unique_ptr<Drive> drive) { drive_ = std::move(drive); }
  Drive& drive() const { return *drive_; }

  // Drive letters 'A' to 'Z' map to host directories. Mapping a drive makes
  // its root its current directory.
  void mapDrive(char letter, const std::filesystem::path& hostDirectory);
  bool driveExists(char letter) const;
  // Drive numbers: 0 = A.
  int currentDrive() const { return currentDrive_; }
  bool setCurrentDrive(int drive);
  // The current directory of the current drive in DOS form, "C:\WORK".
  std::string currentDirectory() const;
  // The current directory of `drive` without the drive, "\WORK" or "\".
  std::string currentDirectoryOf(int drive) const;
  // chdir: a DOS path, absolute or relative, with or without a drive. A drive
  // in the path changes that drive's directory without making it current.
  // Returns 0, or -1 when the directory does not exist.
  int changeDirectory(std::string_view dosPath);
  // Makes the host directory `host` current, choosing the drive whose root
  // holds it (the longest such root). Returns false when no drive holds it.
  bool setCurrentFromHost(const std::filesystem::path& host);

  // The host path of a DOS path. Existing names are found without regard to
  // case; a name that does not exist keeps its spelling. Nothing when the
  // drive does not exist, a directory on the way is missing or the path would
  // lead out of the drive.
  std::optional<std::filesystem::path> hostPath(std::string_view dosPath) const;
  // The DOS form of a host path ("C:\PBXCON\PBXCON.EXE", upper case) on the
  // drive whose root holds it; nothing when no drive does.
  std::optional<std::string> dosPathOf(const std::filesystem::path& host) const;

  // fopen with a DOS path; null when it cannot be opened. Text and binary
  // modes are the same on the host.
  std::FILE* open(std::string_view dosPath, const char* mode) const;
  // Writes `size` bytes as the whole new content of the file at `dosPath`:
  // into a temporary file beside it, flushed to the disk, then renamed over
  // the old one, so that the path always holds the old file or the new one,
  // whole. A file of another case that DOS would take for the same name is
  // the one replaced, with its permissions; a link is followed to its file.
  // A read-only file (no write permission for its owner) is not replaced:
  // cannotCreate, as DOS answers.
  WriteResult writeWhole(std::string_view dosPath, const void* data, std::size_t size) const;

  // filelength: the length of an open file without moving its position; -1
  // on failure.
  static long fileLength(std::FILE* file);

  // Directory search (findfirst/findnext): 0 when an entry was found, -1 when
  // there is none (more).
  int findFirst(std::string_view pattern, FindBlock& block, std::uint8_t attributes) const;
  int findNext(FindBlock& block) const;

  // Memory: the free far memory figure, and allocations counted against it.
  void setFreeMemory(std::uint32_t bytes) { freeMemory_ = bytes; }
  std::uint32_t freeMemory() const { return freeMemory_; }
  // Null when `bytes` is more than the free figure (or the host has none).
  void* allocate(std::uint32_t bytes);
  // Gives a block from allocate back; null and unknown pointers are ignored.
  void release(void* block);

  // The program file's own path in DOS form ("C:\PBXCON\PBXCON.EXE"), as
  // the backend found it; empty when it lies on no drive.
  void setProgramPath(std::string path) { programPath_ = std::move(path); }
  const std::string& programPath() const { return programPath_; }

  void ignoreBreak() { breakIgnored_ = true; }
  bool breakIgnored() const { return breakIgnored_; }

  // Local date and time; a fixed value when set (the test machine sets one).
  void setFixedTime(std::optional<DosDateTime> t) { fixedTime_ = t; }
  DosDateTime localTime() const;

 private:
  // A DOS path taken apart: its drive and its names from the drive's root,
  // with "." and ".." already applied.
  struct Location {
    int drive = 0;
    std::vector<std::string> names;
  };
  // Nothing when the path names a drive that does not exist.
  std::optional<Location> locate(std::string_view dosPath) const;
  // The host path of a location. Names are matched without regard to case;
  // every name but the last must be a directory; the last must exist unless
  // `lastMayBeMissing`. `hostNames`, when given, receives the names as the
  // host spells them.
  std::optional<std::filesystem::path> toHost(const Location& location, bool lastMayBeMissing,
                                              std::vector<std::string>* hostNames = nullptr) const;
  bool insideDrive(int drive, const std::filesystem::path& host) const;
  // The drive whose root holds `host` (the longest root) and the host names
  // below that root.
  std::optional<Location> driveHolding(const std::filesystem::path& host) const;

  std::map<char, std::filesystem::path> drives_;  // canonical host roots
  std::string cwd_[26];                           // per drive, "\" or "\WORK\SUB" (no trailing backslash)
  int currentDrive_ = 2;
  std::uint32_t freeMemory_ = 400000;
  std::map<void*, std::uint32_t> blocks_;
  bool breakIgnored_ = false;
  std::string programPath_;
  std::optional<DosDateTime> fixedTime_;
  std::unique_ptr<Drive> drive_ = std::make_unique<Drive>();
};

}  // namespace pc
