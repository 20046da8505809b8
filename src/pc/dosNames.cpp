#include "pc/dosNames.h"

#include <algorithm>

namespace pc {

namespace {

constexpr std::size_t nameLength = 8;
constexpr std::size_t extensionLength = 3;

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Characters DOS does not accept in a file name. Bytes above 127 are refused
// too: a host name holds them as UTF-8, which is not a name in the PC
// character set.
bool validNameCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte <= ' ' || byte >= 0x7F) return false;
  return std::string_view("\"*+,/:;<=>?[\\]|").find(c) == std::string_view::npos;
}

// Copies one part of a pattern into `field`: '*' fills the rest of the field
// with '?', and characters beyond the field's length are dropped, as DOS
// drops them.
void fillField(std::string_view part, char* field, std::size_t length) {
  std::size_t pos = 0;
  for (char c : part) {
    if (pos == length) break;
    if (c == '*') {
      std::fill(field + pos, field + length, '?');
      break;
    }
    field[pos++] = upperAscii(c);
  }
}

}  // namespace

std::string upperDosName(std::string_view name) {
  std::string result(name);
  std::transform(result.begin(), result.end(), result.begin(), upperAscii);
  return result;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return upperAscii(x) == upperAscii(y); });
}

std::optional<std::string> eightThreeName(std::string_view hostName) {
  // DOS could not open a longer name or extension, several dots, blanks or
  // characters outside its set, so such host entries do not exist for it.
  // A leading dot (the host's hidden files) counts as part of the name part.
  if (hostName.empty() || hostName == "." || hostName == "..") return std::nullopt;
  const std::size_t start = hostName[0] == '.' ? 1 : 0;
  const std::size_t dot = hostName.find('.', start);
  const std::string_view base = hostName.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : hostName.substr(dot + 1);
  if (base.size() <= start || base.size() > nameLength) return std::nullopt;
  if (dot != std::string_view::npos && (extension.empty() || extension.size() > extensionLength ||
                                        extension.find('.') != std::string_view::npos)) {
    return std::nullopt;
  }
  if (!std::all_of(base.begin() + start, base.end(), validNameCharacter)) return std::nullopt;
  if (!std::all_of(extension.begin(), extension.end(), validNameCharacter)) return std::nullopt;
  return upperDosName(hostName);
}

FcbName fcbName(std::string_view name) {
  FcbName fcb;
  fcb.fill(' ');
  // The "." and ".." entries keep their dots in the name part and have no
  // extension, which is how "*." and "*.*" both find them.
  if (name == "." || name == "..") {
    std::copy(name.begin(), name.end(), fcb.begin());
    return fcb;
  }
  const std::size_t start = !name.empty() && name[0] == '.' ? 1 : 0;
  const std::size_t dot = name.find('.', start);
  // Each part is cut to its field; the bounds in the loops say so where the
  // compiler can see it.
  const std::string_view base = name.substr(0, dot);
  for (std::size_t i = 0; i < base.size() && i < nameLength; ++i) fcb[i] = upperAscii(base[i]);
  if (dot != std::string_view::npos) {
    const std::string_view extension = name.substr(dot + 1);
    for (std::size_t i = 0; i < extension.size() && i < extensionLength; ++i)
      fcb[nameLength + i] = upperAscii(extension[i]);
  }
  return fcb;
}

FcbName fcbPattern(std::string_view pattern) {
  // DOS expands a pattern into the 11-character form before it compares:
  // "*" fills only the part it stands in (so "*" alone finds only names
  // without an extension, like "*."), and "*.*" is '?' everywhere, any name
  // with any extension or none.
  FcbName fcb;
  fcb.fill(' ');
  const std::size_t dot = pattern.find('.');
  fillField(pattern.substr(0, dot), fcb.data(), nameLength);
  if (dot != std::string_view::npos)
    fillField(pattern.substr(dot + 1), fcb.data() + nameLength, extensionLength);
  return fcb;
}

bool fcbMatches(const FcbName& pattern, const FcbName& name) {
  // A '?' also matches the blank padding, so "REP?" finds "REP" as well as
  // "REP1": one character or none at the end of a part, as in DOS.
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

}  // namespace pc
