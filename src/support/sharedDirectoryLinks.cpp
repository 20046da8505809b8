#include "support/sharedDirectoryLinks.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/ownedFile.h"

namespace support {

namespace fs = std::filesystem;

namespace {

// As many links as the system itself follows in one path.
constexpr int maxLinksFollowed = 40;

// Whether the caller (its effective uid) may follow a link owned by
// `linkOwner` that lies in the directory `directory` describes: always,
// unless the directory is world-writable or sticky and the link belongs to
// neither the caller nor the directory's owner.
bool linkTrusted(uid_t linkOwner, const struct stat& directory) {
  const bool shared = (directory.st_mode & (S_ISVTX | S_IWOTH)) != 0;
  return !shared || linkOwner == ::geteuid() || linkOwner == directory.st_uid;
}

}  // namespace

LinkTarget followTrustedLinks(const fs::path& path) {
  fs::path current = path;
  for (int followed = 0; followed <= maxLinksFollowed; ++followed) {
    // The link is looked at and read through one descriptor, so that what is
    // read is the link whose owner was checked, even if the name changes
    // meanwhile.
    const OwnedDescriptor handle(::open(current.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat link {};
    // A path that cannot be opened (nothing there yet, a directory on the
    // way missing or closed) names no link; the open that follows says why.
    if (handle.fd() < 0 || ::fstat(handle.fd(), &link) != 0 || !S_ISLNK(link.st_mode))
      return {LinkFollow::reached, current, 0};
    const fs::path parent = current.parent_path();
    const fs::path directory = parent.empty() ? fs::path(".") : parent;
    struct stat owner {};
    if (::stat(directory.c_str(), &owner) != 0) return {LinkFollow::unreadable, current, errno};
    if (!linkTrusted(link.st_uid, owner)) return {LinkFollow::untrusted, current, 0};
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(handle.fd(), "", target.data(), target.size());
    if (n < 0) return {LinkFollow::unreadable, current, errno};
    if (static_cast<std::size_t>(n) >= target.size()) return {LinkFollow::unreadable, current, ENAMETOOLONG};
    target.resize(static_cast<std::size_t>(n));
    const fs::path next(target);
    current = next.is_absolute() || parent.empty() ? next : parent / next;
  }
  return {LinkFollow::tooMany, current, ELOOP};
}

std::string untrustedLinkMessage(const fs::path& link) {
  return link.string() + ": is a symbolic link owned by another user in a shared directory; not followed";
}

std::optional<std::string> linkFailure(const LinkTarget& followed, const fs::path& asGiven) {
  switch (followed.result) {
    case LinkFollow::reached:
      return std::nullopt;
    case LinkFollow::untrusted:
      return untrustedLinkMessage(followed.path);
    case LinkFollow::tooMany:
    case LinkFollow::unreadable:
      break;
  }
  return asGiven.string() + ": " + std::strerror(followed.error);
}

}  // namespace support
