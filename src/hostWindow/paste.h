#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace host {

// What a paste of `utf8` types: the characters of its first line (up to the
// first CR or LF) in code page 437, in order, each one a key press. Characters
// the code page lacks, control characters included, are left out.
std::vector<std::uint8_t> pastedKeys(std::string_view utf8);

}  // namespace host
