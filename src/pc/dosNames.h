#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// DOS's rules for names: no regard to case, 8.3 names, and the matching of
// search patterns as DOS does it, on names in the 11-character form of its
// directory entries (8 characters of name, 3 of extension, blank padded).

// ASCII letters in upper case; every other byte stays as it is.
std::string upperDosName(std::string_view name);
bool equalIgnoringCase(std::string_view a, std::string_view b);

// The upper-case 8.3 form of a host name ("readme.txt" gives "README.TXT"),
// or nothing when DOS could not hold the name.
std::optional<std::string> eightThreeName(std::string_view hostName);

using FcbName = std::array<char, 11>;
// An 8.3 name (from eightThreeName, or "." or "..") in the 11-character form.
FcbName fcbName(std::string_view name);
// A search pattern ("*.*", "REP?.IC") in the 11-character form, with '?' for
// every position that matches any character.
FcbName fcbPattern(std::string_view pattern);
bool fcbMatches(const FcbName& pattern, const FcbName& name);

}  // namespace pc
