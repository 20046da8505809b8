#pragma once

#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "support/testPaths.h"

namespace langtest {

// The bytes of a language file shipped in lang/.
inline std::string shippedFile(const std::string& name) {
  const std::string path = sourceDir() + "/lang/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string englishFile() { return shippedFile("english.lgn"); }
inline std::string germanFile() { return shippedFile("german.lgn"); }

// One entry of a language file: its category letter and number. Number
// entries all count as number 0, since their number is not read.
using EntryKey = std::pair<char, int>;

// The entries a file defines, found the way the loader finds them: a "#"
// at the start of any line but the first, the letter after it, the number
// in the three characters after four skipped ones; the end entry stops it.
inline std::set<EntryKey> entryKeys(const std::string& content) {
  auto digitValue = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
  };
  std::set<EntryKey> keys;
  std::size_t start = content.find('\n');
  while (start != std::string::npos) {
    const std::size_t lineStart = start + 1;
    start = content.find('\n', lineStart);
    const std::string line =
        content.substr(lineStart, start == std::string::npos ? std::string::npos : start - lineStart);
    if (line.size() < 2 || line[0] != '#') continue;
    const char letter = line[1];
    if (letter == 'E') break;
    int number = 0;
    for (std::size_t i = 6; i < 9 && i < line.size(); ++i) number = number * 10 + digitValue(line[i]);
    keys.insert({letter, letter == 'N' ? 0 : number});
  }
  return keys;
}

}  // namespace langtest
