#pragma once

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

namespace support {

// Another user than the one the tests run as, whose files and links a test
// makes with lchown: the user nobody. Nothing unless the tests run as root,
// who alone may give a file away.
struct OtherUser {
  uid_t uid;
  gid_t gid;

  // Gives the file or link at `path` (the link itself, not its file) to this
  // user; false when it could not be done.
  bool owns(const std::filesystem::path& path) const { return ::lchown(path.c_str(), uid, gid) == 0; }
};

inline std::optional<OtherUser> otherUser() {
  if (::geteuid() != 0) return std::nullopt;
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody || nobody->pw_uid == 0) return std::nullopt;
  return OtherUser{nobody->pw_uid, nobody->pw_gid};
}

// Makes `directory` one that every user may write, as /tmp is: sticky and
// world-writable.
inline void makeShared(const std::filesystem::path& directory) { ::chmod(directory.c_str(), 01777); }

}  // namespace support
