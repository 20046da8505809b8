#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Symbolic links as a program that runs for root must meet them: in a
// directory that other users may write (such as /tmp), a link planted by one
// of them may lead a write or an open to any file on the host. Such a link is
// followed only when the caller or the directory's owner made it; every other
// link is followed as usual.

namespace support {

// How the links at the end of a path were followed.
enum class LinkFollow {
  // `path` names no link: a file, a directory, or nothing yet.
  reached,
  // A link that is not trusted; `path` names it and it was not followed.
  untrusted,
  // The links lead on and on (ELOOP).
  tooMany,
  // A link or its directory could not be looked at; `error` has the reason.
  unreadable,
};

struct LinkTarget {
  LinkFollow result = LinkFollow::reached;
  std::filesystem::path path;
  int error = 0;
};

// Follows the links that the last name of `path` leads through, one at a
// time, each only when it is trusted. Reached: `path` is where they end, with
// no link as its last name, so that opening it without following links opens
// the file the user meant. The directories on the way are the system's to
// resolve.
LinkTarget followTrustedLinks(const std::filesystem::path& path);

// The message for a link that was not followed, naming it.
std::string untrustedLinkMessage(const std::filesystem::path& link);

// The one line that says why the links of `asGiven` were not followed to
// their end; nothing when they were (`followed.path` is then the file).
std::optional<std::string> linkFailure(const LinkTarget& followed, const std::filesystem::path& asGiven);

}  // namespace support
