#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "pc/dosNames.h"
#include "pc/dosServices.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

// DOS keeps dates from 1980 to 2107 in its packed form.
constexpr int firstDosYear = 1980;
constexpr int lastDosYear = 2107;

struct PackedDateTime {
  std::uint16_t date = 0, time = 0;
};

// DOS's packed form: date = (year - 1980) << 9 | month << 5 | day, time =
// hour << 11 | minute << 5 | second / 2. Times outside its years are held at
// the nearest end of its range.
PackedDateTime packedModificationTime(const fs::path& host) {
  std::error_code ec;
  const auto written = fs::last_write_time(host, ec);
  if (ec) return {};
  const std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
          std::chrono::file_clock::to_sys(written)));
  const std::tm* local = std::localtime(&seconds);
  if (!local) return {};
  const int year = local->tm_year + 1900;
  if (year < firstDosYear) return {static_cast<std::uint16_t>(1 << 5 | 1), 0};
  if (year > lastDosYear) {
    return {static_cast<std::uint16_t>((lastDosYear - firstDosYear) << 9 | 12 << 5 | 31),
            static_cast<std::uint16_t>(23 << 11 | 59 << 5 | 29)};
  }
  return {static_cast<std::uint16_t>((year - firstDosYear) << 9 | (local->tm_mon + 1) << 5 | local->tm_mday),
          static_cast<std::uint16_t>(local->tm_hour << 11 | local->tm_min << 5 | local->tm_sec / 2)};
}

FindBlock::Entry directoryEntry(std::string name, const fs::path& host) {
  const auto stamp = packedModificationTime(host);
  return {std::move(name), FA_DIREC, stamp.time, stamp.date, 0};
}

// Where a pattern's directory ends: after its last separator, or after the
// drive ("C:*.*").
std::size_t nameStart(std::string_view pattern) {
  const std::size_t separator = pattern.find_last_of("\\/");
  if (separator != std::string_view::npos) return separator + 1;
  return pattern.size() >= 2 && pattern[1] == ':' ? 2 : 0;
}

}  // namespace

int Dos::findFirst(std::string_view pattern, FindBlock& block, std::uint8_t attributes) const {
  block.matches.clear();
  block.next = 0;
  const std::size_t start = nameStart(pattern);
  const std::string_view namePattern = pattern.substr(start);
  const auto location = locate(pattern.substr(0, start));
  if (namePattern.empty() || !location) return -1;
  const auto directory = toHost(*location, false);
  std::error_code ec;
  if (!directory || !fs::is_directory(*directory, ec)) return -1;

  const FcbName wanted = fcbPattern(namePattern);
  // DOS lists "." and ".." first in every directory but a drive's root, and
  // only to a search that asks for directories.
  if ((attributes & FA_DIREC) && !location->names.empty()) {
    if (fcbMatches(wanted, fcbName("."))) block.matches.push_back(directoryEntry(".", *directory));
    if (fcbMatches(wanted, fcbName(".."))) {
      block.matches.push_back(directoryEntry("..", directory->parent_path()));
    }
  }

  struct Found {
    std::string hostName;
    FindBlock::Entry entry;
  };
  std::vector<Found> found;
  for (fs::directory_iterator it(*directory, ec), end; !ec && it != end; it.increment(ec)) {
    std::string hostName = it->path().filename().string();
    // Host names that do not fit 8.3 are left out: DOS could not open them.
    const auto name = eightThreeName(hostName);
    if (!name || !fcbMatches(wanted, fcbName(*name))) continue;
    const fs::path host = it->path();
    std::error_code statusError;
    if (fs::is_symlink(host, statusError) && !insideDrive(location->drive, host)) continue;
    const fs::file_status status = fs::status(host, statusError);
    const bool isDirectory = fs::is_directory(status);
    if (!isDirectory && !fs::is_regular_file(status)) continue;

    // Directories reach only a search that asks for them, and so do hidden
    // entries (the host's dot files); plain files reach every search.
    std::uint8_t attrib = isDirectory ? FA_DIREC : FA_ARCH;
    if (hostName[0] == '.') attrib |= FA_HIDDEN;
    if ((attrib & (FA_DIREC | FA_HIDDEN)) & ~attributes) continue;
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) attrib |= FA_RDONLY;

    std::uint32_t size = 0;
    if (!isDirectory) {
      const std::uintmax_t bytes = fs::file_size(host, statusError);
      size = statusError ? 0 : static_cast<std::uint32_t>(std::min<std::uintmax_t>(bytes, UINT32_MAX));
    }
    const auto stamp = packedModificationTime(host);
    found.push_back({std::move(hostName), {*name, attrib, stamp.time, stamp.date, size}});
  }

  // A stable order by name, so that lists do not depend on the host's order.
  // Names that differ only in case on the host are one name for DOS: the
  // entry that opening the name would find (its exact spelling, else the
  // first in byte order) is kept.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    const bool aExact = a.hostName == a.entry.name, bExact = b.hostName == b.entry.name;
    if (a.entry.name != b.entry.name) return a.entry.name < b.entry.name;
    if (aExact != bExact) return aExact;
    return a.hostName < b.hostName;
  });
  for (auto& each : found) {
    if (!block.matches.empty() && block.matches.back().name == each.entry.name) continue;
    block.matches.push_back(std::move(each.entry));
  }
  return findNext(block);
}

int Dos::findNext(FindBlock& block) const {
  if (block.next >= block.matches.size()) return -1;
  const FindBlock::Entry& entry = block.matches[block.next++];
  block.attrib = entry.attrib;
  block.time = entry.time;
  block.date = entry.date;
  block.size = entry.size;
  std::memset(block.name, 0, sizeof block.name);
  entry.name.copy(block.name, sizeof block.name - 1);
  return 0;
}

}  // namespace pc
