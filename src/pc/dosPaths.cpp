#include <algorithm>
#include <string>
#include <system_error>

#include "pc/dosNames.h"
#include "pc/dosServices.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

constexpr int driveCount = 26;

// DOS accepts both slashes between names.
bool isSeparator(char c) { return c == '\\' || c == '/'; }

int driveNumber(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

char driveLetter(int drive) { return static_cast<char>('A' + drive); }

// Appends the names of `text` to `names`, applying "." and "..". As in DOS,
// ".." at the root stays at the root.
void appendNames(std::string_view text, std::vector<std::string>& names) {
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = pos;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    const std::string_view name = text.substr(pos, end - pos);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.emplace_back(name);
    }
    pos = end + 1;
  }
}

// "\" for the root, else "\" before every name.
std::string joinNames(const std::vector<std::string>& names) {
  if (names.empty()) return "\\";
  std::string result;
  for (const auto& name : names) result += "\\" + name;
  return result;
}

// Whether `host` is `root` or lies below it, compared name by name so that
// "/data/ab" is not taken to lie in "/data/a".
bool isWithin(const fs::path& root, const fs::path& host) {
  auto h = host.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++h) {
    if (h == host.end() || *r != *h) return false;
  }
  return true;
}

// The absolute host path with every link and "." or ".." resolved, without a
// trailing separator; empty when the host cannot tell.
fs::path canonicalOf(const fs::path& host) {
  std::error_code ec;
  fs::path result = fs::weakly_canonical(fs::absolute(host, ec), ec);
  if (ec) return {};
  if (!result.has_filename() && result != result.root_path()) result = result.parent_path();
  return result;
}

// The host spelling of the entry of `directory` called `name` without regard
// to case: the exact spelling when it exists, else the first such entry in
// byte order, so that the choice does not depend on the directory's order.
std::optional<std::string> findEntry(const fs::path& directory, const std::string& name) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(directory / name, ec))) return name;
  std::optional<std::string> best;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (equalIgnoringCase(entry, name) && (!best || entry < *best)) best = std::move(entry);
  }
  return best;
}

}  // namespace

void Dos::mapDrive(char letter, const fs::path& hostDirectory) {
  const int drive = driveNumber(letter);
  if (drive < 0) return;
  drives_[driveLetter(drive)] = canonicalOf(hostDirectory);
  cwd_[drive].assign(1, '\\');
}

bool Dos::driveExists(char letter) const {
  const int drive = driveNumber(letter);
  return drive >= 0 && drives_.count(driveLetter(drive)) != 0;
}

bool Dos::setCurrentDrive(int drive) {
  if (drive < 0 || drive >= driveCount || !driveExists(driveLetter(drive))) return false;
  currentDrive_ = drive;
  return true;
}

std::string Dos::currentDirectory() const {
  return std::string(1, driveLetter(currentDrive_)) + ":" + currentDirectoryOf(currentDrive_);
}

std::string Dos::currentDirectoryOf(int drive) const {
  if (drive < 0 || drive >= driveCount) return "\\";
  return upperDosName(cwd_[drive]);
}

int Dos::changeDirectory(std::string_view dosPath) {
  if (dosPath.empty()) return -1;
  const auto location = locate(dosPath);
  if (!location) return -1;
  std::vector<std::string> hostNames;
  const auto host = toHost(*location, false, &hostNames);
  std::error_code ec;
  if (!host || !fs::is_directory(*host, ec)) return -1;
  cwd_[location->drive] = joinNames(hostNames);
  return 0;
}

bool Dos::setCurrentFromHost(const fs::path& host) {
  std::error_code ec;
  if (!fs::is_directory(host, ec)) return false;
  const auto location = driveHolding(host);
  if (!location) return false;
  cwd_[location->drive] = joinNames(location->names);
  currentDrive_ = location->drive;
  return true;
}

std::optional<fs::path> Dos::hostPath(std::string_view dosPath) const {
  const auto location = locate(dosPath);
  if (!location) return std::nullopt;
  return toHost(*location, true);
}

std::optional<std::string> Dos::dosPathOf(const fs::path& host) const {
  const auto location = driveHolding(host);
  if (!location) return std::nullopt;
  return std::string(1, driveLetter(location->drive)) + ":" + upperDosName(joinNames(location->names));
}

std::FILE* Dos::open(std::string_view dosPath, const char* mode) const {
  const auto host = hostPath(dosPath);
  std::error_code ec;
  // DOS opens no directory as a file, though the host would for reading.
  if (!host || fs::is_directory(*host, ec)) return nullptr;
  // The host makes no difference between text and binary files.
  std::string hostMode(mode);
  hostMode.erase(std::remove(hostMode.begin(), hostMode.end(), 't'), hostMode.end());
  return drive().open(*host, hostMode.c_str());
}

long Dos::fileLength(std::FILE* file) {
  if (!file) return -1;
  const long position = std::ftell(file);
  if (position < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long length = std::ftell(file);
  std::fseek(file, position, SEEK_SET);
  return length;
}

std::optional<Dos::Location> Dos::locate(std::string_view dosPath) const {
  Location location;
  location.drive = currentDrive_;
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    location.drive = driveNumber(dosPath[0]);
    if (location.drive < 0) return std::nullopt;
    dosPath.remove_prefix(2);
  }
  if (!driveExists(driveLetter(location.drive))) return std::nullopt;
  if (dosPath.empty() || !isSeparator(dosPath.front())) appendNames(cwd_[location.drive], location.names);
  appendNames(dosPath, location.names);
  return location;
}

std::optional<fs::path> Dos::toHost(const Location& location, bool lastMayBeMissing,
                                    std::vector<std::string>* hostNames) const {
  const auto drive = drives_.find(driveLetter(location.drive));
  if (drive == drives_.end()) return std::nullopt;
  fs::path current = drive->second;
  for (std::size_t i = 0; i < location.names.size(); ++i) {
    const bool last = i + 1 == location.names.size();
    const auto found = findEntry(current, location.names[i]);
    if (!found) {
      if (!last || !lastMayBeMissing) return std::nullopt;
      // A new file gets the name the program gave it.
      if (hostNames) hostNames->push_back(location.names[i]);
      return current / location.names[i];
    }
    fs::path next = current / *found;
    std::error_code ec;
    // Each step stays inside the drive: a link is followed only when it
    // leads to a place inside the drive's root.
    if (fs::is_symlink(next, ec) && !insideDrive(location.drive, next)) return std::nullopt;
    if (!last && !fs::is_directory(next, ec)) return std::nullopt;
    if (hostNames) hostNames->push_back(*found);
    current = std::move(next);
  }
  return current;
}

bool Dos::insideDrive(int drive, const fs::path& host) const {
  const auto root = drives_.find(driveLetter(drive));
  if (root == drives_.end()) return false;
  const fs::path resolved = canonicalOf(host);
  return !resolved.empty() && isWithin(root->second, resolved);
}

std::optional<Dos::Location> Dos::driveHolding(const fs::path& host) const {
  const fs::path resolved = canonicalOf(host);
  if (resolved.empty()) return std::nullopt;
  std::optional<Location> best;
  std::size_t bestDepth = 0;
  for (const auto& [letter, root] : drives_) {
    if (!isWithin(root, resolved)) continue;
    const auto depth = static_cast<std::size_t>(std::distance(root.begin(), root.end()));
    if (best && depth <= bestDepth) continue;
    best = Location{driveNumber(letter), {}};
    bestDepth = depth;
    const fs::path relative = resolved.lexically_relative(root);
    for (const auto& name : relative) {
      if (name != ".") best->names.push_back(name.string());
    }
  }
  return best;
}

}  // namespace pc
